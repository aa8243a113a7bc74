#include "core/variant/callable.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/thread.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_signal_local {

// Declares the signal "fired".
class SignalSource : public Object {
	ZVCLASS(SignalSource, Object);

protected:
	static void _bind_methods() { ClassDB::add_signal("SignalSource", MethodInfo("fired")); }
};

// Its one method, "on_fired", appends its arguments to `received`.
class SignalSink : public Object {
	ZVCLASS(SignalSink, Object);

public:
	Array received;

	Variant on_fired(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		for (int i = 0; i < p_argcount; i++) {
			received.push_back(*p_args[i]);
		}
		r_error.error = Callable::CallError::CALL_OK;
		return Variant();
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_vararg_method("on_fired", &SignalSink::on_fired, MethodInfo("on_fired"));
	}
};

class SignalValue : public ::testing::Test {
protected:
	SignalSource *source = nullptr;
	SignalSink *sink = nullptr;

	static void SetUpTestSuite() {
		Thread::make_main_thread();
		ClassDB::register_class<SignalSource>();
		ClassDB::register_class<SignalSink>();
	}
	static void TearDownTestSuite() { Thread::release_main_thread(); }
	void SetUp() override {
		source = memnew(SignalSource);
		sink = memnew(SignalSink);
	}
	void TearDown() override {
		memdelete(sink);
		memdelete(source);
	}
};

TEST_F(SignalValue, IdentityAndText) {
	const Signal fired(source, "fired");
	EXPECT_EQ(fired.get_object(), source);
	EXPECT_EQ(fired.get_object_id(), source->get_instance_id());
	EXPECT_EQ(fired.get_name(), StringName("fired"));
	EXPECT_FALSE(fired.is_null());
	EXPECT_EQ(String(fired), String("SignalSource::[signal]fired"));
	EXPECT_TRUE(Signal().is_null());
	EXPECT_EQ(String(Signal()), String("null::[signal]"));
	EXPECT_FALSE(Signal(ObjectID(), "fired").is_null());
	EXPECT_EQ(String(Signal(ObjectID(), "fired")), String("null::[signal]fired"));
	EXPECT_EQ(fired, Signal(source->get_instance_id(), "fired"));
	EXPECT_NE(fired, Signal(source, "other"));
	EXPECT_NE(fired, Signal(sink, "fired"));
}

// The name's hash, then one MurmurHash3 block step per half of the identifier,
// low half first, with no finaliser.
TEST_F(SignalValue, GoldenHashes) {
	struct Case {
		Signal value;
		uint32_t hash;
	};
	const Case cases[] = {
			{Signal(), 0x9D73838Au},
			{Signal(ObjectID(0x123456789ABCDEF0u), StringName()), 0x7416FF9Eu},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Variant(c.value).hash(), c.hash) << String(c.value).utf8().get_data();
	}
}

TEST_F(SignalValue, NullObjectIsRefused) {
	ErrorCapture capture;
	const Signal refused(static_cast<const Object *>(nullptr), "fired");
	EXPECT_EQ(refused, Signal());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].error, "Parameter \"p_object\" is null.");
	EXPECT_EQ(errors[0].message, "Object argument to Signal constructor must be non-null.");
}

TEST_F(SignalValue, ForwardsToTheObject) {
	Signal fired(source, "fired");
	const Callable on_fired(sink, "on_fired");
	EXPECT_FALSE(fired.has_connections());
	ASSERT_EQ(fired.connect(on_fired), OK);
	EXPECT_TRUE(fired.is_connected(on_fired));
	EXPECT_TRUE(source->is_connected("fired", on_fired));
	EXPECT_TRUE(fired.has_connections());

	const Variant one = 1;
	const Variant *args[] = {&one};
	EXPECT_EQ(fired.emit(args, 1), OK);
	EXPECT_EQ(sink->received, (Array{Variant(1)}));

	fired.disconnect(on_fired);
	EXPECT_FALSE(fired.is_connected(on_fired));
	EXPECT_EQ(fired.emit(args, 1), ERR_UNAVAILABLE);

	ErrorCapture capture;
	EXPECT_EQ(fired.connect(Callable()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Cannot connect to 'fired': the provided callable is null."});
}

TEST_F(SignalValue, OneShotThroughTheValue) {
	Signal fired(source, "fired");
	const Callable on_fired(sink, "on_fired");
	ASSERT_EQ(fired.connect(on_fired, Object::CONNECT_ONE_SHOT), OK);
	EXPECT_EQ(fired.emit(nullptr, 0), OK);
	EXPECT_FALSE(fired.is_connected(on_fired));
}

TEST_F(SignalValue, ConnectionsInOrder) {
	SignalSink *second = memnew(SignalSink);
	Signal fired(source, "fired");
	ASSERT_EQ(fired.connect(Callable(second, "on_fired"), Object::CONNECT_DEFERRED), OK);
	ASSERT_EQ(fired.connect(Callable(sink, "on_fired")), OK);
	const Array connections = fired.get_connections();
	ASSERT_EQ(connections.size(), 2);
	const Dictionary first = connections[0];
	const Dictionary last = connections[1];
	EXPECT_EQ(first.keys(), (Array{Variant("signal"), Variant("callable"), Variant("flags")}));
	EXPECT_EQ(first["signal"].operator Signal(), fired);
	EXPECT_EQ(first["callable"].operator Callable(), Callable(second, "on_fired"));
	EXPECT_EQ(first["flags"].operator int64_t(), int64_t(Object::CONNECT_DEFERRED));
	EXPECT_EQ(last["callable"].operator Callable(), Callable(sink, "on_fired"));
	memdelete(second);
	EXPECT_EQ(fired.get_connections().size(), 1);
}

TEST_F(SignalValue, WithoutALiveObject) {
	SignalSource *gone = memnew(SignalSource);
	const ObjectID id = gone->get_instance_id();
	Signal stale(gone, "fired");
	const uint32_t hash = Variant(stale).hash();
	memdelete(gone);

	EXPECT_EQ(stale.get_object(), nullptr);
	EXPECT_EQ(stale.get_object_id(), id);
	EXPECT_EQ(stale, Signal(id, "fired"));
	EXPECT_EQ(Variant(Signal(id, "fired")).hash(), hash);
	EXPECT_EQ(String(stale), String("null::[signal]fired"));

	const Callable on_fired(sink, "on_fired");
	for (Signal value : {stale, Signal()}) {
		ErrorCapture capture;
		EXPECT_EQ(value.connect(on_fired), ERR_UNCONFIGURED);
		value.disconnect(on_fired);
		EXPECT_FALSE(value.is_connected(on_fired));
		EXPECT_FALSE(value.has_connections());
		EXPECT_EQ(value.emit(nullptr, 0), ERR_INVALID_DATA);
		EXPECT_TRUE(value.get_connections().is_empty());
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 4u);
		const char *functions[] = {"connect", "disconnect", "is_connected", "has_connections"};
		for (size_t i = 0; i < errors.size(); i++) {
			EXPECT_EQ(errors[i].error, "Parameter \"obj\" is null.");
			EXPECT_NE(errors[i].function.find(functions[i]), std::string::npos) << errors[i].function;
		}
	}
}

} // namespace test_signal_local
