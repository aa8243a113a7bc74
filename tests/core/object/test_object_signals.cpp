#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/method_bind_templates.h"
#include "core/object/ref_counted.h"
#include "core/os/thread.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_object_signals_local {

// Declares "changed" and "moved".
class SigEmitter : public Object {
	ZVCLASS(SigEmitter, Object);

protected:
	static void _bind_methods() {
		ClassDB::add_signal("SigEmitter", MethodInfo("changed"));
		ClassDB::add_signal("SigEmitter", MethodInfo("moved"));
	}
};

// Inherits SigEmitter's signals and adds none.
class SigChild : public SigEmitter {
	ZVCLASS(SigChild, SigEmitter);
};

// Like node classes: carries no signal lock, so its tables are used unlocked.
class SigLockless : public SigEmitter {
	ZVCLASS(SigLockless, SigEmitter);

protected:
	bool needs_signal_lock() const override { return false; }
};

class SigCountedEmitter : public RefCounted {
	ZVCLASS(SigCountedEmitter, RefCounted);

protected:
	static void _bind_methods() { ClassDB::add_signal("SigCountedEmitter", MethodInfo("changed")); }
};

// Has the methods "hit" and "hit2": each call appends "<tag>.<method>(<args>)"
// to a shared log and then runs the action the test set for the target. A third
// method, "strict", takes no arguments and refuses any.
class SigTarget : public Object {
	ZVCLASS(SigTarget, Object);

public:
	std::string tag;
	std::vector<std::string> *log = nullptr;
	std::function<void()> action;

	Variant hit(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		return _log("hit", p_args, p_argcount, r_error);
	}
	Variant hit2(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		return _log("hit2", p_args, p_argcount, r_error);
	}
	Variant strict(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		if (p_argcount > 0) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
			r_error.expected = 0;
			return Variant();
		}
		return _log("strict", p_args, p_argcount, r_error);
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_vararg_method("hit", &SigTarget::hit, MethodInfo("hit"));
		ClassDB::bind_vararg_method("hit2", &SigTarget::hit2, MethodInfo("hit2"));
		ClassDB::bind_vararg_method("strict", &SigTarget::strict, MethodInfo("strict"));
	}

private:
	Variant _log(const char *p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		std::string entry = tag + "." + p_method + "(";
		for (int i = 0; i < p_argcount; i++) {
			entry += std::string(i > 0 ? "," : "") + p_args[i]->stringify().utf8().get_data();
		}
		log->push_back(entry + ")");
		r_error.error = Callable::CallError::CALL_OK;
		if (action) {
			action();
		}
		return Variant();
	}
};

// A custom callable that drops a chosen number of trailing arguments and logs
// the arguments it was given, before dropping.
class SigRecorder : public CallableCustom {
	int unbound;
	std::vector<std::string> *log;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(reinterpret_cast<uintptr_t>(this)); }
	String get_as_text() const override { return "recorder"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object() const override { return ObjectID(); }
	bool is_valid() const override { return true; }
	int get_unbound_arguments_count() const override { return unbound; }
	void call(const Variant **p_args, int p_argcount, Variant &, Callable::CallError &r_error) const override {
		std::string entry = "rec(";
		for (int i = 0; i < p_argcount; i++) {
			entry += std::string(i > 0 ? "," : "") + p_args[i]->stringify().utf8().get_data();
		}
		log->push_back(entry + ")");
		r_error.error = Callable::CallError::CALL_OK;
	}

	SigRecorder(int p_unbound, std::vector<std::string> *p_log) : unbound(p_unbound), log(p_log) {}
};

class ObjectSignals : public ::testing::Test {
protected:
	std::vector<std::string> log;
	SigEmitter *emitter = nullptr;
	SigTarget *a = nullptr;
	SigTarget *b = nullptr;

	static void SetUpTestSuite() {
		Thread::make_main_thread();
		ClassDB::register_class<SigEmitter>();
		ClassDB::register_class<SigChild>();
		ClassDB::register_class<SigLockless>();
		ClassDB::register_class<SigCountedEmitter>();
		ClassDB::register_class<SigTarget>();
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }

	SigTarget *make_target(const char *p_tag) {
		SigTarget *target = memnew(SigTarget);
		target->tag = p_tag;
		target->log = &log;
		return target;
	}
	void SetUp() override {
		emitter = memnew(SigEmitter);
		a = make_target("a");
		b = make_target("b");
	}
	void TearDown() override {
		memdelete(b);
		memdelete(a);
		memdelete(emitter);
	}
	Error emit(Object *p_emitter, const char *p_signal, const Array &p_args = Array()) {
		std::vector<const Variant *> pointers;
		for (int i = 0; i < p_args.size(); i++) {
			pointers.push_back(&p_args[i]);
		}
		return p_emitter->emit_signalp(p_signal, pointers.empty() ? nullptr : pointers.data(), p_args.size());
	}
	Callable recorder(int p_unbound) { return Callable(memnew(SigRecorder(p_unbound, &log))); }
	std::vector<std::string> take_log() {
		std::vector<std::string> taken;
		taken.swap(log);
		return taken;
	}
};

using Log = std::vector<std::string>;

TEST_F(ObjectSignals, ConnectEmitDisconnect) {
	SigLockless *lockless = memnew(SigLockless);
	const Callable hit(a, "hit");
	for (Object *source : {static_cast<Object *>(emitter), static_cast<Object *>(lockless)}) {
		EXPECT_FALSE(source->has_connections("changed"));
		ASSERT_EQ(source->connect("changed", hit), OK);
		EXPECT_TRUE(source->is_connected("changed", hit));
		EXPECT_TRUE(source->has_connections("changed"));
		EXPECT_FALSE(source->is_connected("moved", hit));
		EXPECT_EQ(source->emit_signal("changed", 1, "x"), OK);
		EXPECT_EQ(take_log(), (Log{"a.hit(1,x)"}));

		source->disconnect("changed", hit);
		EXPECT_FALSE(source->is_connected("changed", hit));
		EXPECT_EQ(source->emit_signal("changed"), ERR_UNAVAILABLE);
		EXPECT_TRUE(take_log().empty());
	}
	memdelete(lockless);
}

TEST_F(ObjectSignals, ConnectRefusals) {
	const Callable hit(a, "hit");
	ASSERT_EQ(emitter->connect("changed", hit), OK);
	Object *gone = memnew(SigTarget);
	const Callable dangling(gone, "hit");
	const Callable dangling_unbound = dangling.unbind(1);
	memdelete(gone);
	struct Case {
		const char *signal;
		Callable callable;
		std::string message;
	};
	const Case cases[] = {
			{"changed", Callable(), "Cannot connect to 'changed': the provided callable is null."},
			{"changed", dangling, "Cannot connect to 'changed' to callable 'null::hit': the callable object is null."},
			{"changed", dangling_unbound,
			 std::string("Cannot connect to 'changed': the provided callable is not valid: '") +
					 String(dangling_unbound).utf8().get_data() + "'."},
			{"nothing", hit,
			 "In Object of type 'SigEmitter': Attempt to connect nonexistent signal 'nothing' to callable "
			 "'SigTarget::hit'."},
			{"changed", hit,
			 "Signal 'changed' is already connected to given callable 'SigTarget::hit' in that object."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_EQ(emitter->connect(c.signal, c.callable), ERR_INVALID_PARAMETER) << c.message;
		EXPECT_EQ(capture.get_shown_errors(), Log{c.message});
	}
	List<Object::Connection> connections;
	emitter->list_outgoing_connections(&connections);
	EXPECT_EQ(connections.size(), 1);
}

TEST_F(ObjectSignals, DisconnectAndQueryRefusals) {
	const Callable hit(a, "hit");
	const std::string self = emitter->to_string().utf8().get_data();
	ErrorCapture capture;
	EXPECT_FALSE(emitter->_disconnect("changed", Callable()));
	EXPECT_FALSE(emitter->_disconnect("changed", hit));
	EXPECT_FALSE(emitter->_disconnect("nothing", hit));
	ASSERT_EQ(emitter->connect("changed", hit), OK);
	EXPECT_FALSE(emitter->_disconnect("changed", Callable(b, "hit")));
	EXPECT_FALSE(emitter->is_connected("changed", Callable()));
	EXPECT_FALSE(emitter->is_connected("nothing", hit));
	EXPECT_FALSE(emitter->has_connections("nothing"));
	EXPECT_EQ(capture.get_shown_errors(),
			  (Log{
					  "Cannot disconnect from 'changed': the provided callable is null.",
					  "Attempt to disconnect a nonexistent connection from '" + self +
							  "'. Signal: 'changed', callable: 'SigTarget::hit'.",
					  "Disconnecting nonexistent signal 'nothing' in '" + self + "'.",
					  "Attempt to disconnect a nonexistent connection from '" + self +
							  "'. Signal: 'changed', callable: 'SigTarget::hit'.",
					  "Cannot determine if connected to 'changed': the provided callable is null.",
					  "Nonexistent signal: 'nothing'.",
					  "Nonexistent signal: 'nothing'.",
			  }));
}

TEST_F(ObjectSignals, ReferenceCountedConnections) {
	const Callable hit(a, "hit");
	const uint32_t RC = Object::CONNECT_REFERENCE_COUNTED;
	struct Case {
		uint32_t first;
		uint32_t second;
		bool force;
		std::vector<bool> removed;
	};
	const Case cases[] = {
			{RC, RC, false, {false, true}},
			{0, RC, false, {true}},
			{RC, RC, true, {true}},
	};
	for (const Case &c : cases) {
		ASSERT_EQ(emitter->connect("changed", hit, c.first), OK);
		ASSERT_EQ(emitter->connect("changed", hit, c.second), OK);
		for (bool removed : c.removed) {
			EXPECT_EQ(emitter->_disconnect("changed", hit, c.force), removed);
		}
		EXPECT_FALSE(emitter->is_connected("changed", hit));
	}
}

TEST_F(ObjectSignals, OneShotGoesBeforeAnyHandlerRuns) {
	const Callable hit_a(a, "hit");
	const Callable hit_b(b, "hit");
	bool connected_inside = true;
	a->action = [&] { connected_inside = emitter->is_connected("changed", hit_b); };
	ASSERT_EQ(emitter->connect("changed", hit_a), OK);
	ASSERT_EQ(emitter->connect("changed", hit_b, Object::CONNECT_ONE_SHOT), OK);
	EXPECT_EQ(emitter->emit_signal("changed"), OK);
	EXPECT_FALSE(connected_inside);
	EXPECT_EQ(take_log(), (Log{"a.hit()", "b.hit()"}));

	const uint32_t counted_once = Object::CONNECT_ONE_SHOT | Object::CONNECT_REFERENCE_COUNTED;
	ASSERT_EQ(emitter->connect("changed", hit_b, counted_once), OK);
	ASSERT_EQ(emitter->connect("changed", hit_b, counted_once), OK);
	emitter->emit_signal("changed");
	EXPECT_TRUE(emitter->is_connected("changed", hit_b));
	emitter->emit_signal("changed");
	EXPECT_FALSE(emitter->is_connected("changed", hit_b));
}

TEST_F(ObjectSignals, EmissionWorksOnASnapshot) {
	SigTarget *c = make_target("c");
	const Callable hit_b(b, "hit");
	a->action = [&] {
		emitter->disconnect("changed", hit_b);
		emitter->connect("changed", Callable(a, "hit2"));
		memdelete(c);
		c = nullptr;
	};
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit")), OK);
	ASSERT_EQ(emitter->connect("changed", hit_b), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(c, "hit")), OK);
	ErrorCapture capture;
	EXPECT_EQ(emitter->emit_signal("changed"), OK);
	EXPECT_EQ(take_log(), (Log{"a.hit()", "b.hit()"}));
	EXPECT_TRUE(capture.get_shown_errors().empty());
	a->action = nullptr;
	emitter->emit_signal("changed");
	EXPECT_EQ(take_log(), (Log{"a.hit()", "a.hit2()"}));
}

TEST_F(ObjectSignals, ManyConnectionsAreCalledInOrder) {
	std::vector<SigTarget *> targets;
	Log expected;
	for (const char *tag : {"t0", "t1", "t2", "t3", "t4", "t5", "t6"}) {
		targets.push_back(make_target(tag));
		ASSERT_EQ(emitter->connect("changed", Callable(targets.back(), "hit")), OK);
		expected.push_back(std::string(tag) + ".hit(9)");
	}
	EXPECT_EQ(emitter->emit_signal("changed", 9), OK);
	EXPECT_EQ(take_log(), expected);
	for (SigTarget *target : targets) {
		memdelete(target);
	}
	EXPECT_EQ(emitter->emit_signal("changed", 9), ERR_UNAVAILABLE);
}

TEST_F(ObjectSignals, EmissionResults) {
	const Callable hit(a, "hit");
	ASSERT_EQ(emitter->connect("changed", hit, Object::CONNECT_ONE_SHOT), OK);
	emitter->set_block_signals(true);
	EXPECT_EQ(emitter->emit_signal("changed"), ERR_CANT_ACQUIRE_RESOURCE);
	EXPECT_TRUE(emitter->is_connected("changed", hit));
	emitter->set_block_signals(false);
	EXPECT_EQ(emitter->emit_signal("moved"), ERR_UNAVAILABLE);
	emitter->add_user_signal(MethodInfo("poked"));
	EXPECT_EQ(emitter->emit_signal("poked"), OK);
	EXPECT_TRUE(take_log().empty());
}

TEST_F(ObjectSignals, FailedCallIsReportedAndTheRestStillRun) {
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit")), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(a, "strict")), OK);
	// A method the target lacks makes the callable invalid: skipped silently.
	ASSERT_EQ(emitter->connect("changed", Callable(a, "missing")), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(b, "hit")), OK);
	ErrorCapture capture;
	EXPECT_EQ(emitter->emit_signal("changed", 5), ERR_METHOD_NOT_FOUND);
	EXPECT_EQ(take_log(), (Log{"a.hit(5)", "b.hit(5)"}));
	const Log shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 1u);
	EXPECT_EQ(shown[0].rfind("Error calling from signal 'changed' to callable: ", 0), 0u) << shown[0];
}

TEST_F(ObjectSignals, AppendSourceObject) {
	const Variant source(emitter);
	const std::string self = source.stringify().utf8().get_data();
	struct Case {
		int unbound;
		Log expected;
	};
	const Case cases[] = {
			{0, {"rec(1,2," + self + ")"}},
			{1, {"rec(1," + self + ",2)"}},
			{3, {"rec(1,2)"}},
	};
	for (const Case &c : cases) {
		const Callable callable = recorder(c.unbound);
		ASSERT_EQ(emitter->connect("changed", callable, Object::CONNECT_APPEND_SOURCE_OBJECT), OK);
		emitter->emit_signal("changed", 1, 2);
		emitter->disconnect("changed", callable);
		EXPECT_EQ(take_log(), c.expected) << c.unbound;
	}
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit"), Object::CONNECT_APPEND_SOURCE_OBJECT), OK);
	emitter->emit_signal("changed", 1, 2);
	EXPECT_EQ(take_log(), (Log{"a.hit(1,2," + self + ")"}));
}

TEST_F(ObjectSignals, DeferredCallsGetCopiesAtEmissionTime) {
	CallQueue queue;
	MessageQueue::set_thread_override(&queue);
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit"), Object::CONNECT_DEFERRED), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(a, "strict"), Object::CONNECT_DEFERRED), OK);
	Array payload;
	payload.push_back(1);
	Array args;
	args.push_back(payload);
	EXPECT_EQ(emit(emitter, "changed", args), OK);
	args[0] = 2;
	EXPECT_TRUE(take_log().empty());
	{
		ErrorCapture capture;
		queue.flush();
	}
	MessageQueue::set_thread_override(nullptr);
	EXPECT_EQ(take_log(), (Log{"a.hit([1])"}));
}

TEST_F(ObjectSignals, FreeingEitherEndDropsItsConnections) {
	SigTarget *c = make_target("c");
	ASSERT_EQ(emitter->connect("changed", Callable(c, "hit")), OK);
	ASSERT_EQ(emitter->connect("moved", Callable(c, "hit")), OK);
	memdelete(c);
	EXPECT_FALSE(emitter->has_connections("changed"));
	EXPECT_EQ(emitter->emit_signal("moved"), ERR_UNAVAILABLE);

	SigEmitter *other = memnew(SigEmitter);
	ASSERT_EQ(other->connect("changed", Callable(a, "hit")), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit")), OK);
	memdelete(other);
	List<Object::Connection> incoming;
	a->list_incoming_connections(&incoming);
	ASSERT_EQ(incoming.size(), 1);
	EXPECT_EQ(incoming.front()->get().signal, ::Signal(emitter, "changed"));

	SigEmitter *self_connected = memnew(SigEmitter);
	SigTarget *both = make_target("both");
	ASSERT_EQ(self_connected->connect("changed", Callable(both, "hit")), OK);
	both->add_user_signal(MethodInfo("ping"));
	ASSERT_EQ(both->connect("ping", Callable(both, "hit")), OK);
	memdelete(both);
	EXPECT_FALSE(self_connected->has_connections("changed"));
	memdelete(self_connected);
}

TEST_F(ObjectSignals, ListingsKeepConnectionOrder) {
	SigEmitter *other = memnew(SigEmitter);
	ASSERT_EQ(emitter->connect("changed", Callable(b, "hit")), OK);
	ASSERT_EQ(other->connect("moved", Callable(a, "hit2")), OK);
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit"), Object::CONNECT_PERSIST), OK);
	ASSERT_EQ(emitter->connect("moved", Callable(a, "hit")), OK);

	List<Object::Connection> changed;
	emitter->get_signal_connection_list("changed", &changed);
	ASSERT_EQ(changed.size(), 2);
	EXPECT_EQ(changed.front()->get().callable, Callable(b, "hit"));
	EXPECT_EQ(changed.back()->get().callable, Callable(a, "hit"));
	EXPECT_EQ(changed.back()->get().flags, uint32_t(Object::CONNECT_PERSIST));

	List<Object::Connection> incoming;
	a->list_incoming_connections(&incoming);
	Log order;
	for (const Object::Connection &connection : incoming) {
		order.push_back(String(connection.signal).utf8().get_data());
	}
	EXPECT_EQ(order, (Log{"SigEmitter::[signal]moved", "SigEmitter::[signal]changed", "SigEmitter::[signal]moved"}));
	EXPECT_EQ(incoming.front()->get().signal.get_object(), other);

	const Dictionary d = Variant(changed.back()->get());
	EXPECT_EQ(d.keys(), (Array{Variant("signal"), Variant("callable"), Variant("flags")}));
	EXPECT_EQ(d["signal"].operator ::Signal(), ::Signal(emitter, "changed"));
	EXPECT_EQ(d["callable"].operator Callable(), Callable(a, "hit"));
	EXPECT_EQ(d["flags"].operator int64_t(), int64_t(Object::CONNECT_PERSIST));

	// The script-facing forms: typed to Dictionary, same records, same order.
	struct Listing {
		Array listed;
		List<Object::Connection> *expected;
	};
	const Listing listings[] = {
			{emitter->_get_signal_connection_list("changed"), &changed},
			{a->_get_incoming_connections(), &incoming},
	};
	for (const Listing &l : listings) {
		EXPECT_EQ(l.listed.get_typed_builtin(), Variant::DICTIONARY);
		ASSERT_EQ(l.listed.size(), l.expected->size());
		int i = 0;
		for (const Object::Connection &connection : *l.expected) {
			const Dictionary entry = l.listed[i++];
			EXPECT_EQ(entry["signal"].operator ::Signal(), connection.signal);
			EXPECT_EQ(entry["callable"].operator Callable(), connection.callable);
			EXPECT_EQ(entry["flags"].operator int64_t(), int64_t(connection.flags));
		}
	}
	memdelete(other);
}

TEST_F(ObjectSignals, UserSignals) {
	SigChild *child = memnew(SigChild);
	ErrorCapture capture;
	child->add_user_signal(MethodInfo(""));
	child->add_user_signal(MethodInfo("changed"));
	child->add_user_signal(MethodInfo("poked", PropertyInfo(Variant::INT, "times")));
	child->add_user_signal(MethodInfo("poked"));
	EXPECT_EQ(capture.get_shown_errors(), (Log{
												  "Signal name cannot be empty.",
												  "User signal's name conflicts with a built-in signal of 'SigChild'.",
												  "Trying to add already existing signal 'poked'.",
										  }));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Condition \"p_signal.name.is_empty()\" is true.");
	EXPECT_EQ(errors[2].error, "Condition \"signal_map.has(p_signal.name)\" is true.");
	EXPECT_TRUE(child->has_user_signal("poked"));
	EXPECT_FALSE(child->has_user_signal("changed"));
	EXPECT_TRUE(child->has_signal("changed"));
	EXPECT_TRUE(child->has_signal("poked"));
	EXPECT_FALSE(child->has_signal("nothing"));
	List<MethodInfo> signals;
	child->get_signal_list(&signals);
	Log names;
	for (const MethodInfo &info : signals) {
		names.push_back(info.name.utf8().get_data());
	}
	EXPECT_EQ(names, (Log{"script_changed", "property_list_changed", "changed", "moved", "poked"}));
	memdelete(child);
}

TEST_F(ObjectSignals, RemovingUserSignals) {
	ErrorCapture capture;
	emitter->_remove_user_signal("changed");
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit")), OK);
	emitter->_remove_user_signal("changed");
	emitter->_add_user_signal("changed", Array());
	emitter->_remove_user_signal("changed");
	EXPECT_EQ(capture.get_shown_errors(),
			  (Log{
					  "Provided signal does not exist.",
					  "Signal is not removable (not added with add_user_signal).",
					  "User signal's name conflicts with a built-in signal of 'SigEmitter'.",
			  }));
	EXPECT_FALSE(emitter->has_connections("changed"));
	List<Object::Connection> incoming;
	a->list_incoming_connections(&incoming);
	EXPECT_TRUE(incoming.is_empty());

	Dictionary arg;
	arg["name"] = "times";
	arg["type"] = "2";
	Array args;
	args.push_back(arg);
	args.push_back(7);
	emitter->_add_user_signal("poked", args);
	List<MethodInfo> signals;
	emitter->get_signal_list(&signals);
	const MethodInfo &poked = signals.back()->get();
	ASSERT_EQ(poked.arguments.size(), 2);
	EXPECT_EQ(poked.arguments[0].name, String("times"));
	EXPECT_EQ(poked.arguments[0].type, Variant::INT);
	EXPECT_EQ(poked.arguments[1].type, Variant::NIL);
	ASSERT_EQ(emitter->connect("poked", Callable(b, "hit")), OK);
	emitter->_remove_user_signal("poked");
	EXPECT_FALSE(emitter->has_user_signal("poked"));
	List<Object::Connection> b_incoming;
	b->list_incoming_connections(&b_incoming);
	EXPECT_TRUE(b_incoming.is_empty());
}

TEST_F(ObjectSignals, ScriptFacingEmit) {
	ASSERT_EQ(emitter->connect("changed", Callable(a, "hit")), OK);
	const Variant name_text("changed");
	const Variant number(3);
	const Variant *args[] = {&name_text, &number};
	Callable::CallError error;
	EXPECT_EQ(emitter->_emit_signal(args, 2, error), OK);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(take_log(), (Log{"a.hit(3)"}));

	ErrorCapture capture;
	EXPECT_EQ(emitter->_emit_signal(nullptr, 0, error), ERR_INVALID_PARAMETER);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.expected, 1);
	const Variant *wrong[] = {&number};
	EXPECT_EQ(emitter->_emit_signal(wrong, 1, error), ERR_INVALID_PARAMETER);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::STRING_NAME));
}

// A handler that frees the emitter: the destruction is reported, the emitter
// is not written to afterwards, and the remaining handlers still run.
TEST_F(ObjectSignals, HandlerThatFreesTheEmitter) {
	SigEmitter *doomed = memnew(SigEmitter);
	ASSERT_EQ(doomed->connect("changed", Callable(a, "hit")), OK);
	ASSERT_EQ(doomed->connect("changed", Callable(b, "hit")), OK);
	// By the time the report is made the object is only an Object.
	const String text = "<Object#" + String::num_uint64(uint64_t(doomed->get_instance_id())) + ">";
	a->action = [&] { memdelete(doomed); };
	ErrorCapture capture;
	EXPECT_EQ(doomed->emit_signal("changed"), OK);
	a->action = nullptr;
	EXPECT_EQ(take_log(), (std::vector<std::string>{"a.hit()", "b.hit()"}));
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  std::string(("Object '" + text +
						   "' was freed or unreferenced while a signal is being emitted from it. Try connecting to "
						   "the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this "
						   "object is a Node) to avoid this error and potential crashes.")
								  .utf8()
								  .get_data()));
}

// A nested emission does not end the outer one's mark: freeing the emitter
// after the inner emission returned is still reported.
TEST_F(ObjectSignals, NestedEmissionKeepsTheOuterMark) {
	SigEmitter *doomed = memnew(SigEmitter);
	ASSERT_EQ(doomed->connect("changed", Callable(a, "hit")), OK);
	ASSERT_EQ(doomed->connect("moved", Callable(b, "hit")), OK);
	a->action = [&] {
		doomed->emit_signal("moved");
		memdelete(doomed);
	};
	ErrorCapture capture;
	doomed->emit_signal("changed");
	a->action = nullptr;
	EXPECT_EQ(capture.get_shown_errors().size(), 1u);
	take_log();
}

TEST_F(ObjectSignals, ReferenceCountedEmitterSurvivesItsEmission) {
	SigCountedEmitter *counted = memnew(SigCountedEmitter);
	bool alive_inside = false;
	a->action = [&] { alive_inside = counted->get_reference_count() > 1; };
	ASSERT_EQ(counted->connect("changed", Callable(a, "hit")), OK);
	EXPECT_EQ(counted->emit_signal("changed"), OK);
	EXPECT_TRUE(alive_inside);
	EXPECT_EQ(counted->get_reference_count(), 1);
	a->action = nullptr;
	memdelete(counted);
}

// Counts the calls of its method "tick" from any thread.
class SigTicker : public Object {
	ZVCLASS(SigTicker, Object);

public:
	std::atomic<int> ticks{0};

	Variant tick(const Variant **, int, Callable::CallError &r_error) {
		ticks.fetch_add(1, std::memory_order_relaxed);
		r_error.error = Callable::CallError::CALL_OK;
		return Variant();
	}

protected:
	static void _bind_methods() { ClassDB::bind_vararg_method("tick", &SigTicker::tick, MethodInfo("tick")); }
};

class ObjectSignalsConcurrency : public ObjectSignals {};

// Two threads emit while a third connects and disconnects tickers and a fourth
// connects and disconnects the same callable with reference counting.
TEST_F(ObjectSignalsConcurrency, EmitWhileConnecting) {
	constexpr int ROUNDS = 2000;
	SigTicker *steady = memnew(SigTicker);
	SigTicker *flicker = memnew(SigTicker);
	ASSERT_EQ(emitter->connect("changed", Callable(steady, "tick")), OK);
	std::atomic<bool> failed{false};
	auto emit_rounds = [&] {
		for (int i = 0; i < ROUNDS; i++) {
			if (emitter->emit_signal("changed", i) != OK) {
				failed = true;
			}
		}
	};
	std::thread first(emit_rounds);
	std::thread second(emit_rounds);
	std::thread toggler([&] {
		for (int i = 0; i < ROUNDS; i++) {
			emitter->connect("changed", Callable(flicker, "tick"));
			emitter->disconnect("changed", Callable(flicker, "tick"));
		}
	});
	std::thread counter([&] {
		for (int i = 0; i < ROUNDS; i++) {
			emitter->connect("moved", Callable(steady, "tick"), Object::CONNECT_REFERENCE_COUNTED);
			emitter->disconnect("moved", Callable(steady, "tick"));
		}
	});
	first.join();
	second.join();
	toggler.join();
	counter.join();
	EXPECT_FALSE(failed);
	EXPECT_EQ(steady->ticks.load(), 2 * ROUNDS);
	EXPECT_FALSE(emitter->has_connections("moved"));
	List<Object::Connection> incoming;
	flicker->list_incoming_connections(&incoming);
	EXPECT_TRUE(incoming.is_empty());
	memdelete(flicker);
	memdelete(steady);
}

} // namespace test_object_signals_local
