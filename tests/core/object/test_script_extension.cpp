#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_script_extension_local {

// A script resource answered by a script of its own (or by nothing).
struct ExtensionTestScript {
	Ref<ScriptExtension> script;
	ScriptTestInstance *overrides = nullptr;

	explicit ExtensionTestScript(bool p_scripted = true) {
		script.instantiate();
		if (p_scripted) {
			overrides = memnew(ScriptTestInstance);
			script->set_script_instance(overrides);
		}
	}
	~ExtensionTestScript() { script->set_script_instance(nullptr); }
	ScriptExtension *operator->() const { return script.ptr(); }
};

Dictionary make_dict(std::initializer_list<std::pair<const char *, Variant>> p_entries) {
	Dictionary result;
	for (const auto &entry : p_entries) {
		result[entry.first] = entry.second;
	}
	return result;
}

Array make_array(std::initializer_list<Variant> p_values) {
	Array result;
	for (const Variant &value : p_values) {
		result.push_back(value);
	}
	return result;
}

// The instance of the tiny language: "greet" answers "hello " and its argument,
// and while it runs the language reports it as the one stack frame; it keeps
// the backtraces the script server gives at that moment.
class TinyInstance : public ScriptTestInstance {
public:
	static inline bool running = false;
	static inline Vector<Ref<ScriptBacktrace>> captured;

	TinyInstance(Object *p_owner, const Ref<Script> &p_script) {
		owner = p_owner;
		script = p_script;
		methods["greet"] = [](const Variant **p_args, int) {
			running = true;
			captured = ScriptServer::capture_script_backtraces(false);
			running = false;
			return Variant("hello " + p_args[0]->stringify());
		};
	}
};

// An extension-style language of two classes, both answered by a native
// library: the language "Tiny" and its script class, whose instances greet.
TEST(ScriptExtension, ATinyLanguageRegistersInstantiatesAndAnswersThroughTheInterfaces) {
	ScriptTestLibrary language_library, script_library;
	ScriptLanguageExtension *tiny = memnew(ScriptLanguageExtension);
	language_library.attach(tiny);
	auto answer_string = [](const char *p_text) {
		return [p_text](const void *const *, void *r_ret) { *static_cast<String *>(r_ret) = p_text; };
	};
	language_library.implementations["_get_name"] = answer_string("Tiny");
	language_library.implementations["_get_type"] = answer_string("TinyScript");
	language_library.implementations["_get_extension"] = answer_string("tiny");
	language_library.implementations["_init"] = [](const void *const *, void *) {};
	language_library.implementations["_finish"] = [](const void *const *, void *) {};
	language_library.implementations["_debug_get_current_stack_info"] = [](const void *const *, void *r_ret) {
		if (TinyInstance::running) {
			*static_cast<Array *>(r_ret) =
					make_array({make_dict({{"file", "hello.tiny"}, {"func", "greet"}, {"line", 2}})});
		}
	};

	Ref<ScriptExtension> script;
	script.instantiate();
	script_library.attach(script.ptr());
	script_library.implementations["_can_instantiate"] = [](const void *const *, void *r_ret) {
		*static_cast<uint8_t *>(r_ret) = 1;
	};
	ScriptExtension *script_ptr = script.ptr();
	script_library.implementations["_instance_create"] = [script_ptr](const void *const *p_args, void *r_ret) {
		Object *owner = *static_cast<Object *const *>(p_args[0]);
		*static_cast<uint64_t *>(r_ret) = uint64_t(uintptr_t(memnew(TinyInstance(owner, Ref<Script>(script_ptr)))));
	};
	script_library.implementations["_get_language"] = [tiny](const void *const *, void *r_ret) {
		*static_cast<ScriptLanguage **>(r_ret) = tiny;
	};
	script_library.implementations["_has_method"] = [](const void *const *p_args, void *r_ret) {
		*static_cast<uint8_t *>(r_ret) = *static_cast<const StringName *>(p_args[0]) == StringName("greet");
	};

	ASSERT_EQ(ScriptServer::register_language(tiny), OK);
	ScriptServer::init_languages();
	Object *object = memnew(Object);
	object->set_script(Variant(script.ptr()));
	ScriptInstance *instance = object->get_script_instance();
	ASSERT_NE(instance, nullptr);
	EXPECT_EQ(instance->get_script(), Ref<Script>(script));
	EXPECT_EQ(script->get_language(), tiny);
	EXPECT_TRUE(script->has_method("greet"));
	EXPECT_FALSE(script->has_method("wave"));
	EXPECT_TRUE(script->call("instance_has", object).booleanize());

	Callable::CallError error;
	const Variant name = "world";
	const Variant *args[] = {&name};
	EXPECT_TRUE(same_value(instance->callp("greet", args, 1, error), Variant("hello world")));
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_EQ(TinyInstance::captured.size(), 1);
	EXPECT_EQ(TinyInstance::captured[0]->format(), String("Tiny backtrace (most recent call first):\n"
														  "    [0] greet (hello.tiny:2)"));
	TinyInstance::captured.clear();
	EXPECT_TRUE(ScriptServer::capture_script_backtraces(false)[0]->is_empty());

	object->set_script(Variant());
	EXPECT_EQ(object->get_script_instance(), nullptr);
	memdelete(object);
	ScriptServer::finish_languages();
	EXPECT_EQ(ScriptServer::unregister_language(tiny), OK);
	ScriptTestLibrary::detach(tiny);
	ScriptTestLibrary::detach(script.ptr());
	memdelete(tiny);
}

TEST(ScriptExtension, WithoutAnyImplementationNoInstanceIsMadeAndTheErrorComesOnce) {
	ExtensionTestScript first(false), second(false);
	Object *object = memnew(Object);
	ErrorCapture capture;
	object->set_script(Variant(first.script.ptr()));
	EXPECT_EQ(object->get_script_instance(), nullptr);
	EXPECT_FALSE(second->can_instantiate());
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Required virtual method ScriptExtension::_can_instantiate must be overridden before calling.");
	EXPECT_EQ(capture.get_errors()[0].function, "ScriptExtension::_zvvirtual__can_instantiate_call");
	EXPECT_EQ(second->reload(false), OK);
	second->placeholder_erased(nullptr);
	EXPECT_FALSE(second->is_abstract());
	EXPECT_EQ(capture.get_errors().size(), 2u);
	memdelete(object);
}

TEST(ScriptExtension, ScriptAnswersAreConvertedToTheOperationsTypes) {
	struct Case {
		const char *virtual_name;
		Variant answer;
		std::function<String(ScriptExtension *)> ask;
		String expected;
	};
	const Ref<Resource> resource(memnew(Resource));
	const Case cases[] = {
			{"_reload", 2.7, [](auto *p) { return itos(p->reload(false)); }, "2"},
			{"_reload", true, [](auto *p) { return itos(p->reload(false)); }, "1"},
			{"_reload", Array(), [](auto *p) { return itos(p->reload(false)); }, "0"},
			{"_get_base_script", Variant(resource.ptr()), [](auto *p) { return itos(p->get_base_script().is_null()); },
			 "1"},
			{"_get_base_script", 5, [](auto *p) { return itos(p->get_base_script().is_null()); }, "1"},
			{"_get_global_name", "Player", [](auto *p) { return String(p->get_global_name()); }, "Player"},
			{"_get_global_name", 5, [](auto *p) { return String(p->get_global_name()); }, ""},
			{"_get_source_code", 42, [](auto *p) { return p->get_source_code(); }, "42"},
			{"_get_member_line", "9", [](auto *p) { return itos(p->get_member_line("m")); }, "9"},
			{"_has_method", "false", [](auto *p) { return itos(p->has_method("m")); }, "1"},
			{"_get_language", Variant(resource.ptr()), [](auto *p) { return itos(p->get_language() == nullptr); }, "1"},
	};
	for (const Case &c : cases) {
		ExtensionTestScript script;
		script.overrides->answer(c.virtual_name, c.answer);
		EXPECT_EQ(c.ask(script.script.ptr()), c.expected)
				<< c.virtual_name << " " << c.answer.stringify().utf8().get_data();
	}
}

TEST(ScriptExtension, ArgumentCountFallsBackToTheMethodDescription) {
	struct Case {
		Variant count_answer;
		Dictionary info_answer;
		int expected;
		bool valid;
	};
	const Case cases[] = {
			{3, Dictionary(), 3, true},
			{2.0, make_dict({{"name", "m"}, {"args", make_array({Dictionary(), Dictionary()})}}), 2, true},
			{Variant(), make_dict({{"args", make_array({Dictionary()})}}), 0, false},
	};
	for (const Case &c : cases) {
		ExtensionTestScript script;
		if (c.count_answer.get_type() != Variant::NIL) {
			script.overrides->answer("_get_script_method_argument_count", c.count_answer);
		}
		script.overrides->answer("_get_method_info", c.info_answer);
		bool valid = !c.valid;
		EXPECT_EQ(script->get_script_method_argument_count("m", &valid), c.expected);
		EXPECT_EQ(valid, c.valid);
	}
}

TEST(ScriptExtension, ListsMapsAndSetsOnlyGrow) {
	ExtensionTestScript script;
	script.overrides->answer("_get_script_method_list", make_array({make_dict({{"name", "a"}}), make_dict({})}));
	script.overrides->answer("_get_script_property_list", make_array({make_dict({{"name", "p"}}), 1}));
	script.overrides->answer("_get_members", PackedStringArray({"x", "y", "x"}));
	Dictionary constants;
	constants["A"] = 1;
	constants[1] = 2;
	constants[2] = 3;
	script.overrides->answer("_get_constants", constants);

	List<MethodInfo> methods;
	methods.push_back(MethodInfo("old"));
	script->get_script_method_list(&methods);
	ASSERT_EQ(methods.size(), 3);
	EXPECT_EQ(methods.front()->next()->get().name, String("a"));
	List<PropertyInfo> properties;
	ErrorCapture capture;
	script->get_script_property_list(&properties);
	EXPECT_TRUE(properties.is_empty());
	EXPECT_EQ(capture.get_errors().size(), 1u);
	HashSet<StringName> members;
	script->get_members(&members);
	EXPECT_EQ(members.size(), 2u);
	HashMap<StringName, Variant> map;
	script->get_constants(&map);
	ASSERT_EQ(map.size(), 2u);
	EXPECT_TRUE(same_value(map[StringName()], Variant(3)));
}

TEST(ScriptExtension, DefaultValuesAskWhetherThereIsOneFirst) {
	ExtensionTestScript script;
	Variant value = 7;
	script.overrides->answer("_has_property_default_value", false);
	script.overrides->answer("_get_property_default_value", 1);
	EXPECT_FALSE(script->get_property_default_value("p", value));
	EXPECT_TRUE(same_value(value, Variant(7)));
	script.overrides->answer("_has_property_default_value", true);
	EXPECT_TRUE(script->get_property_default_value("p", value));
	EXPECT_TRUE(same_value(value, Variant(1)));
	EXPECT_TRUE(same_value(script->call("get_property_default_value", StringName("p")), Variant(1)));
}

// A script standing in for a language hands instances over as numbers: only
// the address of a live instance is taken.
TEST(ScriptExtension, InstanceAddressesFromAScriptMustNameALiveInstance) {
	ExtensionTestScript script;
	Object *object = memnew(Object);
	script.overrides->answer("_instance_create", 0x1234);
	ErrorCapture capture;
	EXPECT_EQ(script->instance_create(object), nullptr);
	EXPECT_EQ(capture.get_errors().size(), 1u);

	PlaceHolderScriptInstance *placeholder = memnew(PlaceHolderScriptInstance(nullptr, Ref<Script>(), object));
	script.overrides->answer("_placeholder_instance_create", uint64_t(uintptr_t(placeholder)));
	EXPECT_EQ(script->placeholder_instance_create(object), placeholder);
	script.overrides->answer("_instance_create", 0);
	EXPECT_EQ(script->instance_create(object), nullptr);
	EXPECT_EQ(capture.get_errors().size(), 1u);
	memdelete(placeholder);
	memdelete(object);
}

TEST(ScriptExtension, ScriptFacingMethodsCopyAndCompare) {
	ExtensionTestScript script, other;
	Dictionary config;
	config["rpc"] = make_array({1});
	script.overrides->answer("_get_rpc_config", config);
	Dictionary copy = script->call("get_rpc_config");
	Array(copy["rpc"]).push_back(2);
	EXPECT_EQ(Array(config["rpc"]).size(), 1);

	// An object holds its script through its script instance: a script that
	// cannot instantiate is not kept.
	script.overrides->answer("_can_instantiate", false);
	Object *object = memnew(Object);
	object->set_script(Variant(script.script.ptr()));
	EXPECT_FALSE(script->call("instance_has", object).booleanize());
	ScriptTestInstance *instance = memnew(ScriptTestInstance);
	instance->script = script.script;
	object->set_script_instance(instance);
	EXPECT_TRUE(script->call("instance_has", object).booleanize());
	EXPECT_FALSE(other->call("instance_has", object).booleanize());
	EXPECT_FALSE(script->call("instance_has", static_cast<Object *>(nullptr)).booleanize());
	memdelete(object);

	Variant received;
	script.overrides->methods["_reload"] = [&](const Variant **p_args, int) {
		received = *p_args[0];
		return Variant(0);
	};
	script->call("reload");
	EXPECT_TRUE(same_value(received, Variant(false)));
}

} // namespace test_script_extension_local
