#include "core/object/object.h"

#include "core/object/method_bind_templates.h"
#include "core/object/ref_counted.h"
#include "core/os/os.h"
#include "core/os/thread.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/variant/typed_array.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_object_local {

TEST(ObjectDB, FindsLiveObjectsOnly) {
	Object *object = memnew(Object);
	const ObjectID id = object->get_instance_id();
	ASSERT_TRUE(id.is_valid());
	EXPECT_FALSE(id.is_ref_counted());
	EXPECT_EQ(ObjectDB::get_instance(id), object);

	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST(ObjectDB, ReusedSlotGetsANewValidator) {
	Object *first = memnew(Object);
	const ObjectID stale = first->get_instance_id();
	memdelete(first);
	Object *second = memnew(Object);
	const ObjectID fresh = second->get_instance_id();

	EXPECT_EQ(uint64_t(fresh) & ObjectDB::SLOT_MASK, uint64_t(stale) & ObjectDB::SLOT_MASK);
	EXPECT_NE(fresh, stale);
	EXPECT_EQ(ObjectDB::get_instance(stale), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(fresh), second);
	memdelete(second);
}

TEST(ObjectDB, CountsRegisteredObjects) {
	const uint32_t before = ObjectDB::get_object_count();
	Object *a = memnew(Object);
	Object *b = memnew(Object);
	EXPECT_EQ(ObjectDB::get_object_count(), before + 2);
	memdelete(a);
	memdelete(b);
	EXPECT_EQ(ObjectDB::get_object_count(), before);
}

TEST(ObjectDB, OutOfRangeSlotIsReported) {
	ErrorCapture capture;
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(ObjectDB::SLOT_MASK)), nullptr);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Condition \"slot >= slot_max\" is true. Returning: nullptr");
}

TEST(Object, TextNamesClassAndId) {
	Object *object = memnew(Object);
	const String expected = "<Object#" + String::num_uint64(uint64_t(object->get_instance_id())) + ">";
	EXPECT_EQ(object->to_string(), expected);

	Callable::CallError error;
	EXPECT_EQ(object->callp(StringName("anything"), nullptr, 0, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	memdelete(object);
}

TEST(RefCounted, IdCarriesTheMarkAndFirstReferenceIsAdopted) {
	RefCounted *counted = memnew(RefCounted);
	EXPECT_TRUE(counted->is_ref_counted());
	EXPECT_TRUE(counted->get_instance_id().is_ref_counted());
	EXPECT_EQ(counted->get_reference_count(), 1);

	EXPECT_TRUE(counted->init_ref());
	EXPECT_EQ(counted->get_reference_count(), 1);
	EXPECT_TRUE(counted->init_ref());
	EXPECT_EQ(counted->get_reference_count(), 2);
	EXPECT_TRUE(counted->reference());
	EXPECT_EQ(counted->get_reference_count(), 3);

	EXPECT_FALSE(counted->unreference());
	EXPECT_FALSE(counted->unreference());
	EXPECT_TRUE(counted->unreference());
	// A dying object refuses every new reference.
	EXPECT_FALSE(counted->reference());
	EXPECT_FALSE(counted->init_ref());
	memdelete(counted);
}

// Logs every notification its three classes receive, and can cancel its deletion.
class NoteBase : public Object {
	ZVCLASS(NoteBase, Object);

public:
	static inline std::vector<std::string> log;
	bool keep_alive = false;

protected:
	void _notification(int p_what) {
		log.push_back("base:" + std::to_string(p_what));
		if (p_what == NOTIFICATION_PREDELETE && keep_alive) {
			cancel_free();
		}
	}
};

class NoteMiddle : public NoteBase {
	ZVCLASS(NoteMiddle, NoteBase);
};

class NoteLeaf : public NoteMiddle {
	ZVCLASS(NoteLeaf, NoteMiddle);

public:
	int value = 0;
	int get_value() const { return value; }
	void set_value(int p_value) { value = p_value; }

protected:
	void _notification(int p_what) { log.push_back("leaf:" + std::to_string(p_what)); }
	static void _bind_methods() {
		ClassDB::bind_method("get_value", &NoteLeaf::get_value);
		ClassDB::bind_method("set_value", &NoteLeaf::set_value);
	}
};

TEST(ObjectLifecycle, NotificationsReachTheChainInOrder) {
	NoteBase::log.clear();
	NoteLeaf *leaf = memnew(NoteLeaf);
	EXPECT_EQ(NoteBase::log, (std::vector<std::string>{"base:0", "leaf:0"}));
	NoteBase::log.clear();
	leaf->notification(42, true);
	EXPECT_EQ(NoteBase::log, (std::vector<std::string>{"leaf:42", "base:42"}));

	// A predelete handler that cancels keeps the object alive; the next deletion asks again.
	NoteBase::log.clear();
	leaf->keep_alive = true;
	const ObjectID id = leaf->get_instance_id();
	memdelete(leaf);
	EXPECT_EQ(ObjectDB::get_instance(id), leaf);
	EXPECT_EQ(NoteBase::log, (std::vector<std::string>{"leaf:1", "base:1"}));
	NoteBase::log.clear();
	leaf->keep_alive = false;
	memdelete(leaf);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(NoteBase::log, (std::vector<std::string>{"leaf:1", "base:1", "leaf:3", "base:3"}));
}

TEST(ObjectCalls, ByNameThroughTheClassChain) {
	NoteLeaf *leaf = memnew(NoteLeaf);
	EXPECT_TRUE(leaf->is_class("NoteMiddle"));
	EXPECT_TRUE(leaf->is_class("Object"));
	EXPECT_FALSE(leaf->is_class("RefCounted"));
	EXPECT_EQ(leaf->get_class(), String("NoteLeaf"));
	EXPECT_EQ(Object::cast_to<NoteBase>(leaf), leaf);
	EXPECT_EQ(Object::cast_to<RefCounted>(leaf), nullptr);

	leaf->call("set_value", 5);
	EXPECT_EQ(int64_t(leaf->call("get_value")), 5);
	EXPECT_TRUE(leaf->has_method("get_value"));
	EXPECT_TRUE(leaf->has_method("free"));
	EXPECT_TRUE(leaf->has_method("connect"));
	bool valid = false;
	EXPECT_EQ(leaf->get_method_argument_count("set_value", &valid), 1);
	EXPECT_TRUE(valid);
	EXPECT_EQ(leaf->get_method_argument_count("free", &valid), 0);
	EXPECT_TRUE(valid);

	Callable::CallError error;
	leaf->call_const("set_value", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	leaf->call_const("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	EXPECT_EQ(int64_t(leaf->call_const("get_value", nullptr, 0, error)), 5);

	// The script-facing call: the method name first.
	const Variant number(3);
	const Variant *bad[1] = {&number};
	leaf->callp("call", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	leaf->callp("call", bad, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(error.expected, int(Variant::STRING_NAME));
	const Variant name("get_value");
	const Variant *good[1] = {&name};
	EXPECT_EQ(int64_t(leaf->callp("call", good, 1, error)), 5);

	{
		ErrorCapture capture;
		EXPECT_EQ(leaf->callv("missing", Array()).get_type(), Variant::NIL);
		EXPECT_EQ(
				capture.get_shown_errors(),
				std::vector<std::string>{"Error calling method from 'callv': 'NoteLeaf::missing': Method not found."});
	}
	EXPECT_EQ(int64_t(leaf->callv("get_value", Array())), 5);

	const ObjectID id = leaf->get_instance_id();
	leaf->callp("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

// A counted object freed by name would leave its references dangling: refused.
TEST(ObjectCalls, FreeingARefCountedIsRefused) {
	Ref<RefCounted> counted;
	counted.instantiate();
	ErrorCapture capture;
	Callable::CallError error;
	counted->callp("free", nullptr, 0, error);
	EXPECT_NE(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Can't free a RefCounted object."});
	EXPECT_EQ(counted->get_reference_count(), 1);
	EXPECT_EQ(ObjectDB::get_instance(counted->get_instance_id()), counted.ptr());
}

TEST(ObjectProperties, MetadataEntriesAreProperties) {
	Object *object = memnew(Object);
	int changes = 0;
	struct Counter : public CallableCustom {
		int *count;
		static bool same(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
		uint32_t hash() const override { return 1; }
		String get_as_text() const override { return "counter"; }
		bool is_valid() const override { return true; }
		CompareEqualFunc get_equal_function() const override { return same; }
		CompareLessFunc get_less_function() const override { return same; }
		ObjectID get_object() const override { return ObjectID(); }
		void call(const Variant **, int, Variant &, Callable::CallError &r_error) const override {
			(*count)++;
			r_error.error = Callable::CallError::CALL_OK;
		}
		explicit Counter(int *p_count) : count(p_count) {}
	};
	ASSERT_EQ(object->connect("property_list_changed", Callable(memnew(Counter(&changes)))), OK);

	object->set_meta("a", 1);
	object->set_meta("_hidden", 2);
	object->set_meta("a", 3);
	EXPECT_EQ(changes, 1);
	EXPECT_EQ(int64_t(object->get("metadata/a")), 3);
	object->set("metadata/a", 4);
	EXPECT_EQ(int64_t(object->get_meta("a")), 4);
	bool valid = false;
	object->set("metadata/b", 5, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(changes, 2);
	{
		ErrorCapture capture;
		object->set("metadata/9bad", 1, &valid);
		EXPECT_TRUE(valid);
		EXPECT_EQ(object->get_meta("missing", 0).operator int64_t(), 0);
		EXPECT_EQ(object->get_meta("missing").get_type(), Variant::NIL);
		EXPECT_EQ(capture.get_shown_errors(),
				  (std::vector<std::string>{"Invalid metadata identifier: '9bad'.",
											"The object does not have any 'meta' values with the key 'missing'."}));
	}
	object->remove_meta("a");
	object->set_meta("a", 6);
	const Array names = object->call("get_meta_list");
	ASSERT_EQ(names.size(), 3);
	EXPECT_EQ(StringName(names[0]), StringName("_hidden"));
	EXPECT_EQ(StringName(names[2]), StringName("a"));

	List<PropertyInfo> properties;
	object->get_property_list(&properties);
	ASSERT_EQ(properties.size(), 4);
	EXPECT_EQ(properties.front()->get().name, String("script"));
	EXPECT_EQ(properties.back()->get().name, String("metadata/a"));
	EXPECT_EQ(properties.back()->get().type, Variant::INT);
	memdelete(object);
}

TEST(ObjectProperties, ScriptIsRefusedUntilScriptsExist) {
	Object *object = memnew(Object);
	Object *other = memnew(Object);
	ErrorCapture capture;
	object->set("script", Variant(other));
	object->set_script(Variant());
	EXPECT_EQ(object->get_script().get_type(), Variant::NIL);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Cannot set object script. Parameter should be null or a reference to a valid script."});
	memdelete(other);
	memdelete(object);
}

TEST(ObjectTranslation, WithoutAServerTextsPassThrough) {
	Object *object = memnew(Object);
	EXPECT_EQ(object->tr("hello"), String("hello"));
	EXPECT_EQ(object->tr_n("apple", "apples", 1), String("apple"));
	EXPECT_EQ(object->tr_n("apple", "apples", 0), String("apples"));
	object->set_translation_domain("game");
	EXPECT_EQ(StringName(object->call("get_translation_domain")), StringName("game"));
	memdelete(object);
}

// The object's domain name picks the server's domain: the main one when
// empty, else the named one, which translating creates and locating does not.
TEST(ObjectTranslation, ThroughTheServersDomains) {
	TranslationServer *server = memnew(TranslationServer);
	server->set_locale("fr");
	Ref<Translation> french;
	french.instantiate();
	french->set_locale("fr");
	french->add_message("hello", "bonjour");
	server->add_translation(french);
	Object *object = memnew(Object);

	EXPECT_EQ(object->tr("hello"), String("bonjour"));
	EXPECT_EQ(object->find_translation_domain(), String("fr"));
	server->get_main_domain()->set_locale_override("es");
	EXPECT_EQ(object->find_translation_domain(), String("es"));
	object->set_message_translation(false);
	EXPECT_EQ(object->tr("hello"), String("hello"));
	EXPECT_EQ(object->tr_n("apple", "apples", -1), String("apples"));
	object->set_message_translation(true);

	object->set_translation_domain("game");
	EXPECT_EQ(object->find_translation_domain(), String("fr"));
	EXPECT_FALSE(server->has_domain("game"));
	EXPECT_EQ(object->tr("hello"), String("hello"));
	EXPECT_TRUE(server->has_domain("game"));
	server->get_or_add_domain("game")->set_locale_override("de");
	EXPECT_EQ(object->find_translation_domain(), String("de"));

	memdelete(object);
	french.unref();
	memdelete(server);
}

} // namespace test_object_local
