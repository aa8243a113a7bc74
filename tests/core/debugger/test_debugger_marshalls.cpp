#include "core/debugger/debugger_marshalls.h"

#include "core/object/ref_counted.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_debugger_marshalls_local {

// A clock pinned to one instant, for the time fields.
class FixedClockOS : public TestOS {
public:
	uint64_t now = 0;
	uint64_t get_ticks_usec() const override { return now; }
};

TEST(DebuggerMarshalls, ErrorRecordsKeepTheirElementOrder) {
	FixedClockOS os;
	os.now = uint64_t(3725500000);
	DebuggerMarshalls::OutputError error;
	error.set_time_now();
	error.source_file = "res://a.zs";
	error.source_func = "f";
	error.source_line = 9;
	error.error = "E";
	error.error_descr = "D";
	EXPECT_EQ(error.serialize(), (Array{1, 2, 5, 500, "res://a.zs", "f", 9, "E", "D", false, 0}));

	error.callstack.push_back(ScriptLanguage::StackInfo{"res://a.zs", "f", 9});
	error.callstack.push_back(ScriptLanguage::StackInfo{"res://b.zs", "g", 3});
	const Array with_frames = error.serialize();
	ASSERT_EQ(with_frames.size(), 17);
	EXPECT_EQ(int(with_frames[10]), 6);
	EXPECT_EQ(String(with_frames[14]), "res://b.zs");
	EXPECT_EQ(String(with_frames[15]), "g");
	EXPECT_EQ(int(with_frames[16]), 3);

	// The stack dump lists file, line, function.
	EXPECT_EQ(DebuggerMarshalls::serialize_stack_dump(error.callstack),
			  (Array{6, "res://a.zs", 9, "f", "res://b.zs", 3, "g"}));
	EXPECT_EQ(DebuggerMarshalls::serialize_stack_dump(Vector<ScriptLanguage::StackInfo>()), Array{0});

	const DebuggerMarshalls::OutputError notice("TOO_MANY_ERRORS", "text");
	EXPECT_EQ(notice.source_line, -1);
	EXPECT_EQ(notice.hr, 1);
	EXPECT_TRUE(notice.callstack.is_empty());
}

TEST(DebuggerMarshalls, LargeOrFreedValuesTravelAsNil) {
	// A packed byte array of N bytes encodes to N + 8 bytes.
	struct Case {
		Variant value;
		bool sent_whole;
	};
	PackedByteArray at_limit;
	at_limit.resize(1048576 - 8);
	PackedByteArray over_limit;
	over_limit.resize(1048576 - 7);
	const Case cases[] = {
			{at_limit, true},
			{over_limit, false},
			{42, true},
	};
	for (const Case &c : cases) {
		DebuggerMarshalls::ScriptStackVariable variable;
		variable.name = "v";
		variable.value = c.value;
		variable.type = 0;
		const Array arr = variable.serialize();
		ASSERT_EQ(arr.size(), 5);
		EXPECT_EQ(int(arr[2]), int(c.value.get_type()));
		EXPECT_EQ(arr[3].get_type(), c.sent_whole ? c.value.get_type() : Variant::NIL);
	}

	Object *object = memnew(Object);
	DebuggerMarshalls::ScriptStackVariable freed;
	freed.name = "o";
	freed.value = object;
	freed.type = 1;
	freed.var_class_name = "Node";
	memdelete(object);
	const Array arr = freed.serialize();
	EXPECT_EQ(int(arr[2]), int(Variant::OBJECT));
	EXPECT_EQ(arr[3].get_type(), Variant::NIL);
	EXPECT_EQ(String(arr[4]), "Node");
}

} // namespace test_debugger_marshalls_local
