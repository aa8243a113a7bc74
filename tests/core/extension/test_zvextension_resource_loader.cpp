#include "core/extension/zvextension_resource_loader.h"

#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/os/thread.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

extern "C" {
uint8_t zv_test_extension_init(ZVExtensionInterfaceGetProcAddress, void *, ZVExtensionInitialization *);
}

namespace test_zvextension_resource_loader_local {

class ZVExtensionResourceLoaderTest : public FileFixtureTest {
protected:
	TestOS os;
	ProjectSettings settings;
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
	Ref<ZVExtensionResourceLoader> loader;

	void SetUp() override {
		FileFixtureTest::SetUp();
		Thread::make_main_thread();
		ZVExtension::register_interface_functions();
		loader.instantiate();
	}
	void TearDown() override {
		for (const String &path : manager->get_loaded_extensions()) {
			manager->unload_extension(path);
		}
		ZVExtension::clear_interface_functions();
		Thread::release_main_thread();
		FileFixtureTest::TearDown();
	}
};

TEST_F(ZVExtensionResourceLoaderTest, ALoadedLibraryIsReturnedAsItIs) {
	const ZVExtensionInitializationFunction entry = &zv_test_extension_init;
	ASSERT_EQ(manager->load_extension_from_function("libzorva://test", &entry), ZVExtensionManager::LOAD_STATUS_OK);
	Error error = OK;
	const Ref<Resource> first = loader->load("libzorva://test", "", &error);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(first.ptr(), manager->get_extension("libzorva://test").ptr());
	EXPECT_EQ(loader->load("libzorva://test").ptr(), first.ptr());
	EXPECT_EQ(error, OK);
	EXPECT_EQ(manager->get_loaded_extensions().size(), 1);
}

TEST_F(ZVExtensionResourceLoaderTest, AFailedLoadGivesNothingAndFailed) {
	ErrorCapture capture;
	Error error = OK;
	EXPECT_TRUE(loader->load("res://missing.zvextension", "", &error).is_null());
	EXPECT_EQ(error, FAILED);
	EXPECT_FALSE(capture.get_errors().empty());
	EXPECT_TRUE(manager->get_loaded_extensions().is_empty());
}

TEST_F(ZVExtensionResourceLoaderTest, ConfigurationFilesAreTypedByTheirExtension) {
	struct Case {
		const char *path;
		const char *type;
	};
	const Case cases[] = {
			{"res://addons/a.zvextension", "ZVExtension"},
			{"res://addons/A.ZVEXTENSION", "ZVExtension"},
			{"res://addons/a.tres", ""},
			{"res://addons/zvextension", ""},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(loader->get_resource_type(c.path), c.type) << c.path;
	}
	EXPECT_TRUE(loader->handles_type("ZVExtension"));
	EXPECT_FALSE(loader->handles_type("Resource"));
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "zvextension");
}

} // namespace test_zvextension_resource_loader_local
