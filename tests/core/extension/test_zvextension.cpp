#include "core/extension/zvextension.h"

#include "core/config/project_settings.h"
#include "core/extension/callable_custom_extension.h"
#include "core/extension/zvextension_manager.h"
#include "core/extension/zvextension_virtual.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/os/thread.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
uint8_t zv_test_extension_init(ZVExtensionInterfaceGetProcAddress, void *, ZVExtensionInitialization *);
uint8_t zv_test_extension_stale_init(ZVExtensionInterfaceGetProcAddress, void *, ZVExtensionInitialization *);
int32_t zv_test_extension_levels(int32_t *r_levels, int32_t p_max);
int32_t zv_test_extension_instances_freed();
int32_t zv_test_extension_last_notification(void *p_instance);
int32_t zv_test_extension_probe_values();
}

namespace test_zvextension_local {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// The C test extension loaded through the manager, with the interface
// functions registered as core extension registration does.
class ZVExtensionTest : public FileFixtureTest {
protected:
	TestOS os;
	ProjectSettings settings;
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();

	void SetUp() override {
		FileFixtureTest::SetUp();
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
		FileFixtureTest::TearDown();
	}
	void raise_to_scene() {
		for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
			manager->initialize_extensions(ZVExtension::InitializationLevel(level));
		}
	}
	ZVExtensionManager::LoadStatus load_test_extension(const char *p_path = "libzorva://test") {
		const ZVExtensionInitializationFunction entry = &zv_test_extension_init;
		return manager->load_extension_from_function(p_path, &entry);
	}
	std::vector<int32_t> levels_seen() const {
		int32_t levels[16];
		const int32_t count = zv_test_extension_levels(levels, 16);
		return std::vector<int32_t>(levels, levels + count);
	}
	template <typename F>
	F interface_function(const char *p_name) const {
		return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
	}
};

TEST_F(ZVExtensionTest, InterfaceFunctionsAreFoundByExactName) {
	EXPECT_NE(ZVExtension::get_interface_function("classdb_register_extension_class6"), nullptr);
	EXPECT_NE(ZVExtension::get_interface_function("register_main_loop_callbacks"), nullptr);
	ErrorCapture capture;
	EXPECT_EQ(ZVExtension::get_interface_function("Variant_New_Nil"), nullptr);
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Attempt to get non-existent interface function: 'Variant_New_Nil'."));
}

TEST_F(ZVExtensionTest, ARepeatedRegistrationKeepsTheFirstFunction) {
	const ZVExtensionInterfaceFunctionPtr first = ZVExtension::get_interface_function("mem_alloc");
	ErrorCapture capture;
	ZVExtension::register_interface_function("mem_alloc", ZVExtension::get_interface_function("mem_free"));
	EXPECT_EQ(ZVExtension::get_interface_function("mem_alloc"), first);
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Attempt to register interface function 'mem_alloc', which appears to be already "
							"registered."));
}

TEST_F(ZVExtensionTest, ALoadedLibraryFollowsTheManagersLevels) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_ALREADY_LOADED);
	raise_to_scene();
	EXPECT_TRUE(ClassDB::class_exists("TestCounter"));
	EXPECT_EQ(manager->get_extension("libzorva://test")->get_minimum_library_initialization_level(),
			  ZVExtension::INITIALIZATION_LEVEL_SCENE);
	for (int level = ZVExtension::INITIALIZATION_LEVEL_SCENE; level >= 0; level--) {
		manager->deinitialize_extensions(ZVExtension::InitializationLevel(level));
	}
	EXPECT_FALSE(ClassDB::class_exists("TestCounter"));
	EXPECT_THAT(levels_seen(), ElementsAre(0, 1, 2, -3, -2, -1));
}

// The library works on values through the layout it compiled against: the
// probe answers the number of the first step that went wrong.
TEST_F(ZVExtensionTest, ALibraryWorksOnValuesThroughTheirLayout) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(zv_test_extension_probe_values(), 0);
}

TEST_F(ZVExtensionTest, ALibraryLoadedLateIsBroughtToTheCurrentLevel) {
	raise_to_scene();
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	EXPECT_THAT(levels_seen(), ElementsAre(0, 1, 2));
	EXPECT_TRUE(ClassDB::class_exists("TestCounter"));
	ASSERT_EQ(manager->unload_extension("libzorva://test"), ZVExtensionManager::LOAD_STATUS_OK);
	EXPECT_THAT(levels_seen(), ElementsAre(0, 1, 2, -3, -2, -1));
	EXPECT_EQ(manager->unload_extension("libzorva://test"), ZVExtensionManager::LOAD_STATUS_NOT_LOADED);
}

TEST_F(ZVExtensionTest, LevelsMoveOneStepAtATime) {
	ErrorCapture capture;
	manager->initialize_extensions(ZVExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(manager->get_level(), -1);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Condition \"int32_t(p_level) - 1 != level\" is true."));
}

TEST_F(ZVExtensionTest, TheExtensionClassIsCreatedAndCalledLikeANativeOne) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	raise_to_scene();
	Object *counter = ClassDB::instantiate("TestCounter");
	ASSERT_NE(counter, nullptr);
	EXPECT_EQ(counter->get_class(), "TestCounter");
	EXPECT_EQ(int64_t(counter->call("add", 5)), 5);
	EXPECT_EQ(int64_t(counter->call("add", 2)), 7);
	counter->set("value", 40);
	EXPECT_EQ(int64_t(counter->get("value")), 40);
	EXPECT_EQ(int64_t(counter->call("twice", 21)), 42);
	EXPECT_TRUE(ClassDB::has_signal("TestCounter", "changed"));
	EXPECT_EQ(ClassDB::get_integer_constant("TestCounter", "LIMIT"), 100);
	counter->notification(77);
	EXPECT_EQ(zv_test_extension_last_notification(counter->_get_extension_instance()), 77);

	// The pointer call found by name and signature hash, as a library would call it.
	MethodBind *add = ClassDB::get_method("TestCounter", "add");
	ASSERT_NE(add, nullptr);
	const auto get_method_bind =
			interface_function<void *(*)(const void *, const void *, int64_t)>("classdb_get_method_bind");
	const StringName class_name = "TestCounter";
	const StringName method_name = "add";
	EXPECT_EQ(get_method_bind(&class_name, &method_name, add->get_signature_hash()), add);
	const int64_t amount = 2;
	const void *arguments[] = {&amount};
	int64_t result = 0;
	add->ptrcall(counter, arguments, &result);
	EXPECT_EQ(result, 42);

	const int32_t freed = zv_test_extension_instances_freed();
	memdelete(counter);
	EXPECT_EQ(zv_test_extension_instances_freed(), freed + 1);
}

TEST_F(ZVExtensionTest, AWrongArgumentCountComesBackAsACallError) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	raise_to_scene();
	Object *counter = ClassDB::instantiate("TestCounter");
	Callable::CallError error;
	counter->callp("add", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	memdelete(counter);
}

TEST_F(ZVExtensionTest, ALibraryAskingForAnUnknownMethodHashIsRefused) {
	ErrorCapture capture;
	const ZVExtensionInitializationFunction entry = &zv_test_extension_stale_init;
	EXPECT_EQ(manager->load_extension_from_function("libzorva://stale", &entry),
			  ZVExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_FALSE(manager->is_extension_loaded("libzorva://stale"));
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Method 'Object.get_class' has changed and no compatibility fallback has been "
							"provided. Please open an issue.",
							"ZVExtension initialization function for 'libzorva://stale' returned an error."));
}

TEST_F(ZVExtensionTest, MethodLookUpFallsBackOnlyThroughTheCompatibilityTable) {
	const auto get_method_bind =
			interface_function<void *(*)(const void *, const void *, int64_t)>("classdb_get_method_bind");
	const StringName object = "Object";
	const StringName missing = "no_such_method";
	ErrorCapture capture;
	EXPECT_EQ(get_method_bind(&object, &missing, 1), nullptr);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Parameter \"mb\" is null."));
}

TEST_F(ZVExtensionTest, FunctionLoadersNeedTheirSchemeAndAnEntryFunction) {
	ErrorCapture capture;
	EXPECT_EQ(load_test_extension("res://x.dll"), ZVExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Function based ZVExtensions should have a path starting with libzorva://",
							"ZVExtension dynamic library not found: 'res://x.dll'."));
}

TEST_F(ZVExtensionTest, ClassRegistrationChecksNamesAndParents) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	raise_to_scene();
	ZVExtension *library = manager->get_extension("libzorva://test").ptr();
	const auto register_class =
			interface_function<void (*)(void *, const void *, const void *, const ZVExtensionClassRecord6 *)>(
					"classdb_register_extension_class6");
	ZVExtensionClassRecord6 record = {};
	record.is_exposed = true;
	struct Case {
		const char *name;
		const char *parent;
		const char *message;
	};
	const Case cases[] = {
			{"Bad Name", "Object",
			 "Attempt to register extension class 'Bad Name', which is not a valid class identifier."},
			{"TestCounter", "Object",
			 "Attempt to register extension class 'TestCounter', which appears to be already registered."},
			{"Orphan", "NoSuchParent",
			 "Attempt to register an extension class 'Orphan' using non-existing parent class 'NoSuchParent'."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		const StringName name = c.name;
		const StringName parent = c.parent;
		register_class(library, &name, &parent, &record);
		EXPECT_THAT(capture.get_shown_errors(), ElementsAre(c.message)) << c.name;
	}
	EXPECT_FALSE(library->extension_classes.has("Orphan"));
}

int callable_frees = 0;

void callable_sum(void *p_userdata, const void *const *p_args, int64_t p_count, void *r_return,
				  ZVExtensionCallError *) {
	int64_t sum = *static_cast<int64_t *>(p_userdata);
	for (int64_t i = 0; i < p_count; i++) {
		sum += int64_t(*static_cast<const Variant *>(p_args[i]));
	}
	*static_cast<Variant *>(r_return) = sum;
}

void callable_free(void *) {
	callable_frees++;
}

TEST_F(ZVExtensionTest, CustomCallablesCallTheLibraryAndFreeItsData) {
	const auto create =
			interface_function<void (*)(void *, const ZVExtensionCallableCustomInfo2 *)>("callable_custom_create2");
	const auto get_userdata = interface_function<void *(*)(const void *, void *)>("callable_custom_get_userdata");
	int64_t base = 10;
	int token = 0;
	ZVExtensionCallableCustomInfo2 info = {};
	info.callable_userdata = &base;
	info.token = &token;
	info.call_func = &callable_sum;
	info.free_func = &callable_free;
	callable_frees = 0;
	{
		alignas(Callable) uint8_t storage[sizeof(Callable)];
		create(storage, &info);
		Callable &callable = *reinterpret_cast<Callable *>(storage);
		EXPECT_EQ(int64_t(callable.call(1, 2)), 13);
		EXPECT_EQ(String(Variant(callable)), "<CallableCustom>");
		EXPECT_EQ(get_userdata(&callable, &token), &base);
		EXPECT_EQ(get_userdata(&callable, &base), nullptr);
		callable.~Callable();
	}
	EXPECT_EQ(callable_frees, 1);
}

TEST_F(ZVExtensionTest, AnOverriddenHookIsResolvedOnceAndCalled) {
	ASSERT_EQ(load_test_extension(), ZVExtensionManager::LOAD_STATUS_OK);
	raise_to_scene();
	Object *counter = ClassDB::instantiate("TestCounter");
	counter->set("value", 6);
	void *compute_cache = nullptr;
	const int64_t factor = 7;
	const void *args[] = {&factor};
	int64_t result = 0;
	ASSERT_TRUE(zvextension_call_virtual(counter, "_compute", 0, compute_cache, args, &result));
	EXPECT_EQ(result, 42);
	void *const resolved = compute_cache;
	EXPECT_TRUE(zvextension_call_virtual(counter, "_compute", 0, compute_cache, args, &result));
	EXPECT_EQ(compute_cache, resolved);
	void *missing_cache = nullptr;
	EXPECT_FALSE(zvextension_call_virtual(counter, "_missing", 0, missing_cache, args, &result));
	EXPECT_EQ(missing_cache, reinterpret_cast<void *>(~uintptr_t(0)));
	memdelete(counter);
}

TEST_F(ZVExtensionTest, UtilityFunctionsAreHandedOutOnlyForTheirCurrentHash) {
	const auto get_utility = interface_function<Variant::PTRUtilityFunction (*)(const void *, int64_t)>(
			"variant_get_ptr_utility_function");
	const StringName absi = "absi";
	const uint32_t hash = Variant::get_utility_function_hash(absi);
	const Variant::PTRUtilityFunction call = get_utility(&absi, int64_t(hash));
	ASSERT_NE(call, nullptr);
	const int64_t argument = -7;
	const void *arguments[] = {&argument};
	int64_t result = 0;
	call(&result, arguments, 1);
	EXPECT_EQ(result, 7);

	// Only the low 32 bits carry the hash: a set high bit is a mismatch. The
	// mismatch is reported the first time only.
	ErrorCapture capture;
	EXPECT_EQ(get_utility(&absi, int64_t(hash) | (int64_t(1) << 32)), nullptr);
	EXPECT_EQ(get_utility(&absi, int64_t(hash ^ 1)), nullptr);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Error getting utility function absi, hash mismatch."));
	capture.clear();
	const StringName missing = "no_such_utility";
	EXPECT_EQ(get_utility(&missing, 0), nullptr);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Parameter \"bfi\" is null."));
}

TEST_F(ZVExtensionTest, BuiltInMethodsAreHandedOutForTheirHashAndFailuresAreReported) {
	const auto get_method = interface_function<Variant::PTRBuiltInMethod (*)(uint32_t, const void *, int64_t)>(
			"variant_get_ptr_builtin_method");
	const StringName length = "length";
	const uint32_t hash = Variant::get_builtin_method_hash(Variant::STRING, length);
	const Variant::PTRBuiltInMethod call = get_method(Variant::STRING, &length, hash);
	ASSERT_NE(call, nullptr);
	String text = "four";
	int64_t result = 0;
	call(&text, nullptr, &result, 0);
	EXPECT_EQ(result, 4);
	EXPECT_EQ(get_method(Variant::STRING, &length, ZVExtensionInt(hash) | (ZVExtensionInt(1) << 40)), call)
			<< "only the low 32 bits are compared";

	ErrorCapture capture;
	EXPECT_EQ(get_method(Variant::STRING, &length, hash ^ 1), nullptr);
	EXPECT_EQ(get_method(1000, &length, hash), nullptr);
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre("Error getting method length, missing or hash mismatch.",
							HasSubstr("Index p_type = 1000 is out of bounds (Variant::VARIANT_MAX = 39)."),
							"Error getting method length, missing or hash mismatch."));
}

} // namespace test_zvextension_local
