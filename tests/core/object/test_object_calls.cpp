#include "core/object/object.h"

#include "core/object/callable_mp.h"
#include "core/object/class_db.h"
#include "core/object/core_interned_names.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_object_calls_local {

// An object with a table script attached, and the script to fill in.
struct ScriptedObject {
	Ref<TableScript> script;
	Object *object = memnew(Object);

	ScriptedObject() { script.instantiate(); }
	~ScriptedObject() {
		if (object) {
			memdelete(object);
		}
	}
	TableScriptInstance *instance() const { return static_cast<TableScriptInstance *>(object->get_script_instance()); }
	void attach() { object->set_script(Variant(script.ptr())); }
};

// A script method that refuses its arguments with the given kind.
TableScript::MethodEntry refusing(Callable::CallError::Error p_kind, bool p_const = true) {
	return {[p_kind](TableScriptInstance &, const Variant **, int, Callable::CallError &r_error) {
				r_error.error = p_kind;
				return Variant("refused");
			},
			0, p_const};
}

TEST(ObjectScriptCalls, TheScriptAnswersFirstUnlessItDoesNotKnowTheMethod) {
	ScriptedObject scripted;
	scripted.script->answer("greet", "hello");
	scripted.script->answer("get_class", "ScriptClass");
	scripted.script->methods["is_class"] = refusing(Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
	scripted.script->methods["get_instance_id"] = refusing(Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	scripted.script->methods["to_string"] = refusing(Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	scripted.attach();
	struct Case {
		const char *method;
		Variant result;
		Callable::CallError::Error kind;
	};
	const Case cases[] = {
			{"greet", "hello", Callable::CallError::CALL_OK},
			// The script overrides a class method.
			{"get_class", "ScriptClass", Callable::CallError::CALL_OK},
			// The script refused the arguments: the class is not asked.
			{"is_class", "refused", Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS},
			{"to_string", "refused", Callable::CallError::CALL_ERROR_METHOD_NOT_CONST},
			// A null instance falls through to the class.
			{"get_instance_id", int64_t(scripted.object->get_instance_id()), Callable::CallError::CALL_OK},
			{"nowhere", Variant(), Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND},
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		const Variant result = scripted.object->callp(c.method, nullptr, 0, error);
		EXPECT_TRUE(same_value(result, c.result)) << c.method;
		EXPECT_EQ(error.error, c.kind) << c.method;
	}
	EXPECT_TRUE(same_value(scripted.object->call("get_class"), Variant("ScriptClass")));
}

TEST(ObjectScriptCalls, ConstantCallsFallThroughANonConstScriptMethod) {
	ScriptedObject scripted;
	scripted.script->answer("peek", 7);
	scripted.script->methods["poke"] = refusing(Callable::CallError::CALL_OK, false);
	scripted.script->methods["get_class"] = refusing(Callable::CallError::CALL_OK, false);
	scripted.attach();
	struct Case {
		const char *method;
		Variant result;
		Callable::CallError::Error kind;
	};
	const Case cases[] = {
			{"peek", 7, Callable::CallError::CALL_OK},
			{"poke", Variant(), Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND},
			{"get_class", "Object", Callable::CallError::CALL_OK},
			{"free", Variant(), Callable::CallError::CALL_ERROR_METHOD_NOT_CONST},
	};
	for (const Case &c : cases) {
		Callable::CallError error;
		const Variant result = scripted.object->call_const(c.method, nullptr, 0, error);
		EXPECT_TRUE(same_value(result, c.result)) << c.method;
		EXPECT_EQ(error.error, c.kind) << c.method;
	}
}

TEST(ObjectScriptCalls, MethodQueriesIncludeTheScript) {
	ScriptedObject scripted;
	scripted.script->answer("greet", "hello", 2);
	scripted.attach();
	EXPECT_TRUE(scripted.object->has_method("greet"));
	EXPECT_FALSE(scripted.object->has_method("nowhere"));
	bool valid = false;
	EXPECT_EQ(scripted.object->get_method_argument_count("greet", &valid), 2);
	EXPECT_TRUE(valid);
	EXPECT_EQ(scripted.object->get_method_argument_count("nowhere", &valid), 0);
	EXPECT_FALSE(valid);
	List<MethodInfo> methods;
	scripted.object->get_method_list(&methods);
	ASSERT_FALSE(methods.is_empty());
	EXPECT_EQ(methods.back()->get().name, "greet");
	EXPECT_NE(methods.front()->get().name, "greet");
}

// A script object answers for the static methods of its script chain.
TEST(ObjectScriptCalls, AScriptAnswersForItsStaticMethods) {
	Ref<TableScript> base;
	base.instantiate();
	base->static_methods["make"] = 3;
	Ref<TableScript> derived;
	derived.instantiate();
	derived->base = base;
	derived->static_methods["build"] = 1;
	EXPECT_TRUE(derived->Object::has_method("build"));
	EXPECT_FALSE(derived->Object::has_method("make"));
	bool valid = false;
	EXPECT_EQ(derived->Object::get_method_argument_count("make", &valid), 3);
	EXPECT_TRUE(valid);
	EXPECT_EQ(derived->Object::get_method_argument_count("build", &valid), 1);
	EXPECT_EQ(derived->Object::get_method_argument_count("nowhere", &valid), 0);
	EXPECT_FALSE(valid);
}

// The names of the signals emitted by an object, in order.
struct SignalLog : public Object {
	std::vector<std::string> names;
	void watch(Object *p_object) {
		for (const char *signal : {"property_list_changed", "script_changed"}) {
			p_object->connect(signal, callable_mp(this, &SignalLog::on_signal).bind(String(signal)));
		}
	}
	void on_signal(const String &p_name) { names.push_back(p_name.utf8().get_data()); }
};

TEST(ObjectScriptCalls, SetScriptReplacesTheInstance) {
	ScriptedObject scripted;
	SignalLog *log = memnew(SignalLog);
	log->watch(scripted.object);
	bool destroyed = false;
	scripted.attach();
	ASSERT_NE(scripted.instance(), nullptr);
	EXPECT_TRUE(same_value(scripted.object->get_script(), Variant(scripted.script.ptr())));
	scripted.instance()->destroyed = &destroyed;
	EXPECT_EQ(log->names, (std::vector<std::string>{"property_list_changed", "script_changed"}));

	log->names.clear();
	scripted.attach();
	EXPECT_TRUE(log->names.empty());
	EXPECT_FALSE(destroyed);

	scripted.object->set_script(5);
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(scripted.object->get_script_instance(), nullptr);
	EXPECT_EQ(log->names, (std::vector<std::string>{"property_list_changed", "script_changed"}));

	scripted.script->instantiable = false;
	scripted.attach();
	EXPECT_EQ(scripted.object->get_script_instance(), nullptr);
	EXPECT_EQ(scripted.object->get_script().get_type(), Variant::NIL);
	memdelete(log);
}

TEST(ObjectScriptCalls, SetScriptRefusesNonScriptsAndAbstractScripts) {
	ScriptedObject scripted;
	scripted.attach();
	Ref<TableScript> abstract;
	abstract.instantiate();
	abstract->abstract = true;
	abstract->set_path_cache("res://abstract.tbl");
	Object *plain = memnew(Object);
	Object *freed = memnew(Object);
	const Variant stale(freed);
	memdelete(freed);
	struct Case {
		Variant value;
		const char *error;
	};
	const Case cases[] = {
			{Variant(plain), "Cannot set object script. Parameter should be null or a reference to a valid script."},
			{stale, "Cannot set object script. Parameter should be null or a reference to a valid script."},
			{Variant(abstract.ptr()), "Cannot set object script. Script 'res://abstract.tbl' should not be abstract."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		scripted.object->set_script(c.value);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.error});
		EXPECT_TRUE(same_value(scripted.object->get_script(), Variant(scripted.script.ptr()))) << c.error;
	}
	memdelete(plain);
}

// Logs its class's notifications as negative codes beside the script's.
class ScriptCallsNotified : public Object {
	ZVCLASS(ScriptCallsNotified, Object);

public:
	std::vector<std::pair<int, bool>> *log = nullptr;

protected:
	void _notification(int p_what) {
		if (log && p_what >= 40) {
			log->emplace_back(-p_what, false);
		}
	}
};

TEST(ObjectScriptCalls, NotificationsReachTheScriptLastOrFirstWhenReversed) {
	std::vector<std::pair<int, bool>> log;
	Ref<TableScript> script;
	script.instantiate();
	script->notifications = &log;
	ScriptCallsNotified *object = memnew(ScriptCallsNotified);
	object->log = &log;
	object->set_script(Variant(script.ptr()));
	object->notification(40);
	object->notification(41, true);
	EXPECT_EQ(log, (std::vector<std::pair<int, bool>>{{-40, false}, {40, false}, {41, true}, {-41, false}}));

	// Both deletion notifications reach the script, then its instance goes.
	log.clear();
	bool destroyed = false;
	static_cast<TableScriptInstance *>(object->get_script_instance())->destroyed = &destroyed;
	EXPECT_TRUE(object->predelete());
	EXPECT_EQ(log, (std::vector<std::pair<int, bool>>{{Object::NOTIFICATION_PREDELETE, true},
													  {Object::NOTIFICATION_PREDELETE_FINAL, true}}));
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(object->get_script_instance(), nullptr);
	memdelete(object);
}

TEST(ObjectScriptCalls, TextAndSignalsComeFromTheScript) {
	ScriptedObject scripted;
	scripted.script->signals.push_back(MethodInfo("scored", PropertyInfo(Variant::INT, "points")));
	scripted.attach();
	EXPECT_EQ(scripted.object->to_string(), "<Object#" + itos(int64_t(scripted.object->get_instance_id())) + ">");
	scripted.script->text = "scripted text";
	EXPECT_EQ(scripted.object->to_string(), "scripted text");

	EXPECT_TRUE(scripted.object->has_signal("scored"));
	List<MethodInfo> signals;
	scripted.object->get_signal_list(&signals);
	ASSERT_FALSE(signals.is_empty());
	EXPECT_EQ(signals.front()->get().name, "scored");

	SignalLog *log = memnew(SignalLog);
	EXPECT_EQ(scripted.object->connect("scored", callable_mp(log, &SignalLog::on_signal).bind(String("scored"))), OK);
	scripted.object->emit_signal("scored");
	EXPECT_EQ(log->names, std::vector<std::string>{"scored"});
	memdelete(log);
}

} // namespace test_object_calls_local
