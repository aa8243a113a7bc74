#include "core/extension/zvextension.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "tests/support/error_capture.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_zvextension_classes_local {

template <typename F>
F fetch(const char *p_name) {
	return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
}

// A library's class of reference-counted objects. Each creation form makes an
// engine RefCounted and attaches the library's instance, as a binding kit does;
// the third form also takes the object's first reference, as that form promises.
struct LibraryClass {
	StringName name;
	std::vector<std::string> calls;
	int instance = 0;

	static Object *make(void *p_class) {
		using Construct = void *(*)(const void *);
		using SetInstance = void (*)(void *, const void *, void *);
		LibraryClass &self = *static_cast<LibraryClass *>(p_class);
		const StringName base = "RefCounted";
		Object *object = static_cast<Object *>(fetch<Construct>("classdb_construct_object2")(&base));
		fetch<SetInstance>("object_set_instance")(object, &self.name, &self.instance);
		return object;
	}
	static void *create1(void *p_class) {
		static_cast<LibraryClass *>(p_class)->calls.push_back("create1");
		return make(p_class);
	}
	static void *create2(void *p_class, ZVExtensionBool) {
		static_cast<LibraryClass *>(p_class)->calls.push_back("create2");
		return make(p_class);
	}
	static void *create3(void *p_class, ZVExtensionBool) {
		static_cast<LibraryClass *>(p_class)->calls.push_back("create3");
		RefCounted *object = static_cast<RefCounted *>(make(p_class));
		object->init_ref();
		return object;
	}
	static void free_instance(void *p_class, void *) { static_cast<LibraryClass *>(p_class)->calls.push_back("free"); }
	// The library's one property, "speed", kept in the instance.
	static ZVExtensionBool set(void *p_instance, const void *p_name, const void *p_value) {
		if (*static_cast<const StringName *>(p_name) != StringName("speed")) {
			return false;
		}
		*static_cast<int *>(p_instance) = int(*static_cast<const Variant *>(p_value));
		return true;
	}
	static ZVExtensionBool get(void *p_instance, const void *p_name, void *r_value) {
		if (*static_cast<const StringName *>(p_name) != StringName("speed")) {
			return false;
		}
		*static_cast<Variant *>(r_value) = *static_cast<int *>(p_instance);
		return true;
	}
};

class ZVExtensionClassesTest : public testing::Test {
protected:
	Ref<ZVExtension> library;

	void SetUp() override {
		Thread::make_main_thread();
		ZVExtension::clear_interface_functions();
		ZVExtension::register_interface_functions();
		library.instantiate();
	}
	void TearDown() override {
		library.unref();
		ZVExtension::clear_interface_functions();
		Thread::release_main_thread();
	}

	void register_class(int p_version, bool p_exposed, LibraryClass &p_class, bool p_with_properties = false) {
		const StringName parent = "RefCounted";
		if (p_version == 1) {
			ZVExtensionClassRecord1 record = {};
			record.create_instance_func = &LibraryClass::create1;
			record.free_instance_func = &LibraryClass::free_instance;
			record.class_userdata = &p_class;
			fetch<void (*)(void *, const void *, const void *, const ZVExtensionClassRecord1 *)>(
					"classdb_register_extension_class")(library.ptr(), &p_class.name, &parent, &record);
			return;
		}
		ZVExtensionClassRecord4 record = {};
		record.is_exposed = p_exposed;
		// Versions 4 and 5 hold the second creation form here, version 6 the third.
		record.create_instance_func = p_version == 6 ? &LibraryClass::create3 : &LibraryClass::create2;
		record.free_instance_func = &LibraryClass::free_instance;
		if (p_with_properties) {
			record.set_func = &LibraryClass::set;
			record.get_func = &LibraryClass::get;
		}
		record.class_userdata = &p_class;
		const std::string function = "classdb_register_extension_class" + std::to_string(p_version);
		fetch<void (*)(void *, const void *, const void *, const ZVExtensionClassRecord4 *)>(function.c_str())(
				library.ptr(), &p_class.name, &parent, &record);
	}
};

TEST_F(ZVExtensionClassesTest, EachRecordVersionCreatesThroughItsOwnForm) {
	const struct {
		int version;
		bool exposed;
		bool take_first_reference;
		// The library callback reached, or empty when the class cannot be made.
		const char *created;
		// Holders after a first Ref takes the object: 1 when its first reference
		// was still free, 2 when instantiation had taken it.
		int holders;
	} cases[] = {
			{1, true, true, "create1", 1}, {4, false, true, "create2", 2}, {4, false, false, "create2", 1},
			{5, false, true, "", 0},	   {6, true, true, "create3", 2},  {6, true, false, "create3", 1},
	};
	int serial = 0;
	for (const auto &c : cases) {
		const std::string label = "version " + std::to_string(c.version) + (c.take_first_reference ? " ref" : "");
		LibraryClass library_class;
		library_class.name = StringName(("LibraryClass" + std::to_string(serial++)).c_str());
		register_class(c.version, c.exposed, library_class);
		ErrorCapture capture;
		Object *object = ClassDB::_instantiate_internal(library_class.name, true, c.take_first_reference);
		if (c.created[0] == '\0') {
			EXPECT_EQ(object, nullptr) << label;
			EXPECT_EQ(capture.get_shown_errors(),
					  std::vector<std::string>{"Class '" + std::string(String(library_class.name).utf8().get_data()) +
											   "' isn't exposed."})
					<< label;
		} else {
			ASSERT_NE(object, nullptr) << label;
			EXPECT_EQ(object->_get_extension_instance(), &library_class.instance) << label;
			EXPECT_EQ(object->get_class_name(), library_class.name) << label;
			RefCounted *counted = static_cast<RefCounted *>(object);
			Ref<RefCounted> held(counted);
			EXPECT_EQ(counted->get_reference_count(), c.holders) << label;
			if (c.holders == 2) {
				counted->unreference();
			}
			held.unref();
			EXPECT_EQ(library_class.calls, (std::vector<std::string>{c.created, "free"})) << label;
		}
		fetch<void (*)(void *, const void *)>("classdb_unregister_extension_class")(library.ptr(), &library_class.name);
	}
}

TEST_F(ZVExtensionClassesTest, PropertiesTheLibraryDoesNotHandleReachTheEngine) {
	LibraryClass library_class;
	library_class.name = "LibraryWithSpeed";
	register_class(6, true, library_class, true);
	Object *object = ClassDB::instantiate(library_class.name);
	ASSERT_NE(object, nullptr);
	const struct {
		const char *property;
		int value;
		// Where the value lands: the library's instance or the object's metadata.
		bool in_library;
	} cases[] = {{"speed", 7, true}, {"metadata/tag", 5, false}};
	for (const auto &c : cases) {
		bool valid = false;
		object->set(c.property, c.value, &valid);
		EXPECT_TRUE(valid) << c.property;
		EXPECT_EQ(int(object->get(c.property)), c.value) << c.property;
		EXPECT_EQ(library_class.instance == c.value, c.in_library) << c.property;
		EXPECT_EQ(object->has_meta("tag"), !c.in_library) << c.property;
	}
	Ref<RefCounted> held(static_cast<RefCounted *>(object));
	held.unref();
	EXPECT_EQ(library_class.calls, (std::vector<std::string>{"create3", "free"}));
	fetch<void (*)(void *, const void *)>("classdb_unregister_extension_class")(library.ptr(), &library_class.name);
}

} // namespace test_zvextension_classes_local
