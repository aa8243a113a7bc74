// Extension libraries loaded from their configuration files through the
// Windows layer's dynamic libraries, as the engine loads them at start-up.

#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/object/class_db.h"
#include "core/os/thread.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"

#include <fstream>
#include <gmock/gmock.h>

namespace test_zvextension_windows_local {

using testing::ElementsAre;
using testing::HasSubstr;

class ZVExtensionWindowsTest : public OSWindowsTest {
protected:
	ProjectSettings *settings = nullptr;
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();

	void SetUp() override {
		OSWindowsTest::SetUp();
		settings = new ProjectSettings;
		Thread::make_main_thread();
		ZVExtension::register_interface_functions();
	}
	void TearDown() override {
		for (int32_t level = manager->get_level(); level >= 0; level--) {
			manager->deinitialize_extensions(ZVExtension::InitializationLevel(level));
		}
		for (const String &path : manager->get_loaded_extensions()) {
			manager->unload_extension(path);
		}
		ZVExtension::clear_interface_functions();
		Thread::release_main_thread();
		delete settings;
		OSWindowsTest::TearDown();
	}
	String write_config(const char *p_name, const char *p_entry, const char *p_library) const {
		std::ofstream(root / p_name) << "[configuration]\nentry_symbol = \"" << p_entry
									 << "\"\ncompatibility_minimum = \"4.3\"\n[libraries]\nwindows.x86_64 = \""
									 << p_library << "\"\n";
		return temp_path(p_name);
	}
};

TEST_F(ZVExtensionWindowsTest, ALibraryLoadsFromItsConfigurationAndServesItsClass) {
	const String config = write_config("test.zvextension", "zv_test_extension_init", ZV_TEST_EXTENSION);
	ASSERT_EQ(manager->load_extension(config), ZVExtensionManager::LOAD_STATUS_OK);
	for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
		manager->initialize_extensions(ZVExtension::InitializationLevel(level));
	}
	Object *counter = ClassDB::instantiate("TestCounter");
	ASSERT_NE(counter, nullptr);
	EXPECT_EQ(int64_t(counter->call("add", 3)), 3);
	memdelete(counter);
	EXPECT_EQ(manager->unload_extension(config), ZVExtensionManager::LOAD_STATUS_OK);
	EXPECT_FALSE(ClassDB::class_exists("TestCounter"));
}

TEST_F(ZVExtensionWindowsTest, MissingOrRefusingLibrariesAreReportedAndNotLoaded) {
	const String stale = write_config("stale.zvextension", "zv_test_extension_stale_init", ZV_TEST_EXTENSION_STALE);
	const String missing = write_config("missing.zvextension", "init", "missing.dll");
	const String no_entry = write_config("no_entry.zvextension", "no_such_entry", ZV_TEST_EXTENSION);
	ErrorCapture capture;
	EXPECT_EQ(manager->load_extension(stale), ZVExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre(HasSubstr("Method 'Object.get_class' has changed"),
							"ZVExtension initialization function 'zv_test_extension_stale_init' returned an error."));
	capture.clear();
	EXPECT_EQ(manager->load_extension(missing), ZVExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_THAT(capture.get_shown_errors().back(), HasSubstr("ZVExtension dynamic library not found: '"));
	capture.clear();
	EXPECT_EQ(manager->load_extension(no_entry), ZVExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_THAT(capture.get_shown_errors().back(), HasSubstr("ZVExtension entry point 'no_such_entry' not found"));
	EXPECT_TRUE(manager->get_loaded_extensions().is_empty());
}

TEST_F(ZVExtensionWindowsTest, KestroCppInitialisesAtEveryLevelAndServesItsClasses) {
	const String config = write_config("kestro_cpp.zvextension", "kestro_cpp_init", KESTRO_CPP_LIBRARY);
	ErrorCapture capture;
	const uint32_t objects_before = ObjectDB::get_object_count();
	ASSERT_EQ(manager->load_extension(config), ZVExtensionManager::LOAD_STATUS_OK);
	for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
		manager->initialize_extensions(ZVExtension::InitializationLevel(level));
	}
	for (const char *name : {"KestroCppInfo", "CvCam", "ExtraImgs"}) {
		EXPECT_TRUE(ClassDB::class_exists(name)) << name;
		EXPECT_TRUE(ClassDB::can_instantiate(name)) << name;
	}
	Object *info = ClassDB::instantiate("KestroCppInfo");
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(String(info->call("get_version")), "2.4.17");
	memdelete(info);
	{
		const Variant camera = ClassDB::instantiate("CvCam");
		ASSERT_NE(camera.get_validated_object(), nullptr);
		Object *object = camera.get_validated_object();
		EXPECT_EQ(bool(object->get("paused")), true);
		object->set("paused", false);
		EXPECT_EQ(bool(object->get("paused")), false);
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());

	for (int level = ZVExtension::INITIALIZATION_LEVEL_SCENE; level >= 0; level--) {
		manager->deinitialize_extensions(ZVExtension::InitializationLevel(level));
	}
	EXPECT_EQ(manager->unload_extension(config), ZVExtensionManager::LOAD_STATUS_OK);
	for (const char *name : {"KestroCppInfo", "CvCam", "ExtraImgs"}) {
		EXPECT_FALSE(ClassDB::class_exists(name)) << name;
	}
	// Engine objects the library made (its shared camera lock) are gone with it.
	EXPECT_EQ(ObjectDB::get_object_count(), objects_before);
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

} // namespace test_zvextension_windows_local
