#include "core/extension/script_instance_extension.h"
#include "core/extension/zvextension.h"
#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gtest/gtest.h>

namespace test_zvextension_interface_script_local {

using CreateFunction = void *(*)(void *, void *, void *);
using UpdateFunction = void (*)(void *, const void *, const void *);

// The registry is filled when extensions are first loaded; a test run alone fills it here.
template <typename F>
F script_function(const char *p_name) {
	if (ZVExtension::get_interface_function(p_name) == nullptr) {
		ZVExtension::register_interface_functions();
	}
	return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
}

TEST(ZVExtensionInterfaceScript, LibrariesMakeAndRefreshPlaceholders) {
	const CreateFunction create = script_function<CreateFunction>("placeholder_script_instance_create");
	const UpdateFunction update = script_function<UpdateFunction>("placeholder_script_instance_update");
	ASSERT_NE(create, nullptr);
	ASSERT_NE(update, nullptr);

	Ref<ScriptExtension> script;
	script.instantiate();
	ScriptTestInstance *overrides = memnew(ScriptTestInstance);
	overrides->answer("_has_property_default_value", false);
	overrides->answer("_get_constants", Dictionary());
	script->set_script_instance(overrides);
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	Object *owner = memnew(Object);

	ScriptInstance *placeholder = static_cast<ScriptInstance *>(create(language, script.ptr(), owner));
	ASSERT_NE(placeholder, nullptr);
	EXPECT_TRUE(placeholder->is_placeholder());
	EXPECT_EQ(placeholder->get_language(), language);
	EXPECT_EQ(placeholder->get_owner(), owner);

	Array properties;
	properties.push_back(PropertyInfo(Variant::INT, "speed").to_dict());
	Dictionary values;
	values[StringName("speed")] = 4;
	values[7] = 1;
	update(placeholder, &properties, &values);
	Variant speed;
	EXPECT_TRUE(placeholder->get("speed", speed));
	EXPECT_TRUE(same_value(speed, 4));

	ScriptTestInstance not_a_placeholder;
	int not_an_instance = 0;
	ErrorCapture capture;
	update(&not_a_placeholder, &properties, &values);
	update(&not_an_instance, &properties, &values);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>(2, "Unable to update placeholder, expected a PlaceHolderScriptInstance but "
										  "received an invalid type."));

	memdelete(placeholder);
	memdelete(owner);
	memdelete(language);
	script->set_script_instance(nullptr);
}

// What a library acting as a script language keeps per instance, and a record
// of what the engine asked of it.
struct LibraryInstance {
	std::vector<std::string> log;
	int freed_lists = 0;
	bool validate_answer = false;
	void *language = nullptr;
	int *freed = nullptr;

	static LibraryInstance &of(void *p_instance) { return *static_cast<LibraryInstance *>(p_instance); }
	static void notify(void *p_instance, int32_t p_what) {
		of(p_instance).log.push_back("old " + std::to_string(p_what));
	}
	static void notify2(void *p_instance, int32_t p_what, ZVExtensionBool p_reversed) {
		of(p_instance).log.push_back((p_reversed ? "reversed " : "new ") + std::to_string(p_what));
	}
	static const ZVExtensionPropertyInfo *no_properties(void *, uint32_t *r_count) {
		*r_count = 0;
		return nullptr;
	}
	static void free_list2(void *p_instance, const ZVExtensionPropertyInfo *, uint32_t) {
		of(p_instance).freed_lists++;
	}
	static void free_list(void *p_instance, const ZVExtensionPropertyInfo *) { of(p_instance).freed_lists++; }
	// Changes the record, then answers as told.
	static ZVExtensionBool validate(void *p_instance, ZVExtensionPropertyInfo *p_record) {
		p_record->usage = 0;
		return of(p_instance).validate_answer;
	}
	static void call(void *p_instance, const void *p_method, const void *const *, ZVExtensionInt p_count,
					 void *r_return, ZVExtensionCallError *r_error) {
		of(p_instance).log.push_back(String(*static_cast<const StringName *>(p_method)).utf8().get_data());
		*static_cast<Variant *>(r_return) = p_count;
		r_error->error = p_count > 1 ? Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS : 0;
		r_error->expected = 1;
	}
	static void *language_of(void *p_instance) { return of(p_instance).language; }
	static void free(void *p_instance) { (*of(p_instance).freed)++; }
};

TEST(ZVExtensionInterfaceScript, ExtensionInstancesForwardToTheLibrary) {
	using Create1 = void *(*)(const ZVExtensionScriptInstanceInfo *, void *);
	using Create2 = void *(*)(const ZVExtensionScriptInstanceInfo2 *, void *);
	using Create3 = void *(*)(const ZVExtensionScriptInstanceInfo3 *, void *);
	ZVExtensionScriptInstanceInfo info1{};
	info1.notification_func = &LibraryInstance::notify;
	info1.get_property_list_func = &LibraryInstance::no_properties;
	info1.free_property_list_func = &LibraryInstance::free_list;
	info1.free_func = &LibraryInstance::free;
	ZVExtensionScriptInstanceInfo2 info2{};
	info2.notification_func = &LibraryInstance::notify2;
	info2.free_func = &LibraryInstance::free;
	ZVExtensionScriptInstanceInfo3 info3{};
	info3.notification_func = &LibraryInstance::notify2;
	info3.get_property_list_func = &LibraryInstance::no_properties;
	info3.free_property_list_func = &LibraryInstance::free_list2;
	info3.validate_property_func = &LibraryInstance::validate;
	info3.call_func = &LibraryInstance::call;
	info3.free_func = &LibraryInstance::free;

	int freed = 0;
	LibraryInstance data[3];
	ScriptInstance *instances[3] = {
			static_cast<ScriptInstance *>(script_function<Create1>("script_instance_create")(&info1, &data[0])),
			static_cast<ScriptInstance *>(script_function<Create2>("script_instance_create2")(&info2, &data[1])),
			static_cast<ScriptInstance *>(script_function<Create3>("script_instance_create3")(&info3, &data[2])),
	};
	const char *const expected[3] = {"old 7", "reversed 7", "reversed 7"};
	for (int i = 0; i < 3; i++) {
		data[i].freed = &freed;
		instances[i]->notification(7, true);
		EXPECT_EQ(data[i].log, std::vector<std::string>{expected[i]}) << i;
		// Missing callbacks give the neutral answers.
		EXPECT_FALSE(instances[i]->refcount_decremented()) << i;
		bool valid = true;
		EXPECT_EQ(instances[i]->get_method_argument_count("run", &valid), 0) << i;
		EXPECT_FALSE(valid) << i;
		List<PropertyInfo> properties;
		instances[i]->get_property_list(&properties);
		EXPECT_TRUE(properties.is_empty());
	}
	// An empty list is still handed back, through the form the library gave.
	EXPECT_EQ(data[0].freed_lists, 1);
	EXPECT_EQ(data[2].freed_lists, 1);

	PropertyInfo property(Variant::INT, "speed");
	instances[2]->validate_property(property);
	EXPECT_EQ(property.usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	data[2].validate_answer = true;
	instances[2]->validate_property(property);
	EXPECT_EQ(property.usage, 0u);

	Callable::CallError error;
	const Variant one(1), two(2);
	const Variant *args[2] = {&one, &two};
	EXPECT_TRUE(same_value(instances[2]->callp("run", args, 2, error), Variant(2)));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);

	for (ScriptInstance *instance : instances) {
		memdelete(instance);
	}
	EXPECT_EQ(freed, 3);
}

TEST(ZVExtensionInterfaceScript, ObjectsHoldExtensionInstances) {
	using Create3 = void *(*)(const ZVExtensionScriptInstanceInfo3 *, void *);
	using Get = void *(*)(const void *, void *);
	using Set = void (*)(void *, void *);
	const Get get = script_function<Get>("object_get_script_instance");
	const Set set = script_function<Set>("object_set_script_instance");
	ZVExtensionScriptInstanceInfo3 info{};
	info.get_language_func = &LibraryInstance::language_of;
	info.call_func = &LibraryInstance::call;
	info.free_func = &LibraryInstance::free;
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	ScriptLanguageExtension *other = memnew(ScriptLanguageExtension);
	int freed = 0;
	LibraryInstance data;
	data.language = language;
	data.freed = &freed;
	Object *object = memnew(Object);

	set(object, script_function<Create3>("script_instance_create3")(&info, &data));
	EXPECT_EQ(get(object, language), &data);
	EXPECT_EQ(get(object, other), nullptr);
	EXPECT_EQ(get(nullptr, language), nullptr);
	// The object now calls through the library's instance.
	EXPECT_TRUE(same_value(object->call("anything", 1), Variant(1)));
	EXPECT_EQ(data.log, std::vector<std::string>{"anything"});

	set(object, nullptr);
	EXPECT_EQ(freed, 1);
	EXPECT_EQ(object->get_script_instance(), nullptr);
	ErrorCapture capture;
	set(nullptr, nullptr);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Parameter \"p_object\" is null."});

	memdelete(object);
	memdelete(other);
	memdelete(language);
}

// A library's script state for one object: one property, "speed", and one
// method, "boost", described in C-layout records it owns.
struct LibraryScript {
	int64_t speed = 3;
	StringName speed_name = "speed";
	StringName boost_name = "boost";
	StringName no_class;
	String no_hint;
	ZVExtensionPropertyInfo property = {};
	ZVExtensionScriptMethodInfo method = {};
	Variant default_amount = 1;
	int lists_handed_back = 0;
	bool freed = false;

	LibraryScript() {
		property = {Variant::INT, &speed_name, &no_class, PROPERTY_HINT_NONE, &no_hint, PROPERTY_USAGE_DEFAULT};
		method.name = &boost_name;
		method.return_value = {Variant::INT, &no_class, &no_class, PROPERTY_HINT_NONE, &no_hint, 0};
		method.flags = METHOD_FLAG_NORMAL;
		method.argument_count = 1;
		method.arguments = &property;
		method.default_argument_count = 1;
		method.default_arguments = &default_amount;
	}
	static LibraryScript &of(void *p_instance) { return *static_cast<LibraryScript *>(p_instance); }
	static bool is_speed(const void *p_name) { return *static_cast<const StringName *>(p_name) == StringName("speed"); }

	static ZVExtensionBool set(void *p_instance, const void *p_name, const void *p_value) {
		if (!is_speed(p_name)) {
			return false;
		}
		of(p_instance).speed = int64_t(*static_cast<const Variant *>(p_value));
		return true;
	}
	static ZVExtensionBool get(void *p_instance, const void *p_name, void *r_value) {
		if (!is_speed(p_name)) {
			return false;
		}
		*static_cast<Variant *>(r_value) = of(p_instance).speed;
		return true;
	}
	static const ZVExtensionPropertyInfo *properties(void *p_instance, uint32_t *r_count) {
		*r_count = 1;
		return &of(p_instance).property;
	}
	static void free_properties(void *p_instance, const ZVExtensionPropertyInfo *, uint32_t) {
		of(p_instance).lists_handed_back++;
	}
	static const ZVExtensionScriptMethodInfo *methods(void *p_instance, uint32_t *r_count) {
		*r_count = 1;
		return &of(p_instance).method;
	}
	static void free_methods(void *p_instance, const ZVExtensionScriptMethodInfo *, uint32_t) {
		of(p_instance).lists_handed_back++;
	}
	static ZVExtensionBool has_method(void *, const void *p_name) {
		return *static_cast<const StringName *>(p_name) == StringName("boost");
	}
	static void call(void *p_instance, const void *p_method, const void *const *p_args, ZVExtensionInt p_count,
					 void *r_return, ZVExtensionCallError *r_error) {
		if (!has_method(p_instance, p_method)) {
			r_error->error = Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND;
			return;
		}
		of(p_instance).speed += p_count ? int64_t(*static_cast<const Variant *>(p_args[0])) : 1;
		*static_cast<Variant *>(r_return) = of(p_instance).speed;
	}
	static void property_state(void *p_instance, ZVScriptInstancePropertyStateAdd p_add, void *p_userdata) {
		const Variant value = of(p_instance).speed;
		p_add(&of(p_instance).speed_name, &value, p_userdata);
	}
	static void free(void *p_instance) { of(p_instance).freed = true; }
};

TEST(ZVExtensionInterfaceScript, ALibrarysScriptInstanceServesItsObject) {
	using Create3 = void *(*)(const ZVExtensionScriptInstanceInfo3 *, void *);
	using SetInstance = void (*)(void *, void *);
	using Has = ZVExtensionBool (*)(const void *, const void *);
	using Call = void (*)(void *, const void *, const void *const *, ZVExtensionInt, void *, ZVExtensionCallError *);
	const Create3 create = script_function<Create3>("script_instance_create3");
	const SetInstance set_instance = script_function<SetInstance>("object_set_script_instance");
	const Has has = script_function<Has>("object_has_script_method");
	const Call call = script_function<Call>("object_call_script_method");
	ZVExtensionScriptInstanceInfo3 info{};
	info.set_func = &LibraryScript::set;
	info.get_func = &LibraryScript::get;
	info.get_property_list_func = &LibraryScript::properties;
	info.free_property_list_func = &LibraryScript::free_properties;
	info.get_property_state_func = &LibraryScript::property_state;
	info.get_method_list_func = &LibraryScript::methods;
	info.free_method_list_func = &LibraryScript::free_methods;
	info.has_method_func = &LibraryScript::has_method;
	info.call_func = &LibraryScript::call;
	info.free_func = &LibraryScript::free;
	// Run twice: the first run also fills the engine's lasting caches (interned
	// names and the like), the second must leave no block behind.
	int64_t blocks = 0;
	for (int run = 0; run < 2; run++) {
		blocks = Memory::get_blocks_in_use();
		LibraryScript script;
		Object *object = memnew(Object);
		set_instance(object, create(&info, &script));

		// By name through the interface, and through the object itself.
		const struct {
			const char *method;
			bool has;
			int64_t result;
			uint32_t error;
		} calls[] = {{"boost", true, 5, 0},
					 {"get_instance_id", false, int64_t(uint64_t(object->get_instance_id())), 0}};
		const Variant two = 2;
		const void *args[1] = {&two};
		for (const auto &c : calls) {
			const StringName method = c.method;
			EXPECT_EQ(bool(has(object, &method)), c.has) << c.method;
			alignas(Variant) uint8_t result[sizeof(Variant)];
			ZVExtensionCallError error = {7, 7, 7};
			call(object, &method, args, c.has ? 1 : 0, result, &error);
			EXPECT_EQ(int64_t(*reinterpret_cast<Variant *>(result)), c.result) << c.method;
			EXPECT_EQ(error.error, c.error) << c.method;
			reinterpret_cast<Variant *>(result)->~Variant();
		}
		EXPECT_EQ(int64_t(object->call("boost")), 6);

		// Its property is the object's, listed and stored.
		object->set("speed", 40);
		EXPECT_EQ(script.speed, 40);
		EXPECT_EQ(int64_t(object->get("speed")), 40);
		List<PropertyInfo> properties;
		object->get_property_list(&properties);
		bool listed = false;
		for (const PropertyInfo &property : properties) {
			listed = listed || (property.name == "speed" && property.type == Variant::INT);
		}
		EXPECT_TRUE(listed);
		List<MethodInfo> methods;
		object->get_script_instance()->get_method_list(&methods);
		ASSERT_EQ(methods.size(), 1);
		EXPECT_EQ(methods.front()->get().name, "boost");
		EXPECT_EQ(methods.front()->get().arguments.size(), 1);
		EXPECT_TRUE(same_value(methods.front()->get().default_arguments[0], Variant(1)));
		List<Pair<StringName, Variant>> state;
		object->get_script_instance()->get_property_state(state);
		ASSERT_EQ(state.size(), 1);
		EXPECT_TRUE(same_value(state.front()->get().second, Variant(40)));
		EXPECT_GE(script.lists_handed_back, 2);

		memdelete(object);
		EXPECT_TRUE(script.freed);
	}
	EXPECT_EQ(Memory::get_blocks_in_use(), blocks);
}

} // namespace test_zvextension_interface_script_local
