#include "core/object/message_queue.h"

#include "core/object/callable_mp.h"
#include "core/variant/array.h"

#include "tests/core/variant/test_callable_helpers.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace test_message_queue_local {

// Appends a mark for each call it receives; can push more work while running.
class Journal : public Object {
public:
	std::string entries;
	CallQueue *queue = nullptr;
	Error nested_flush = OK;

	void note(const String &p_mark) { entries += p_mark.utf8().get_data(); }
	// Queues another note while the queue is being flushed.
	void note_and_push(const String &p_mark) {
		note(p_mark);
		const Variant later = "+";
		const Variant *args[] = {&later};
		queue->push_callablep(callable_mp(this, &Journal::note), args, 1);
	}
	void note_and_flush() { nested_flush = queue->flush(); }
};

class CallQueueTest : public testing::Test {
protected:
	Journal *journal = memnew(Journal);

	void TearDown() override { memdelete(journal); }

	Callable note() { return callable_mp(journal, &Journal::note); }
	Error push_note(CallQueue &p_queue, const char *p_mark) {
		const Variant mark = p_mark;
		const Variant *args[] = {&mark};
		return p_queue.push_callablep(note(), args, 1);
	}
};

TEST_F(CallQueueTest, FlushRunsMessagesInOrder) {
	CallQueue queue;
	journal->queue = &queue;
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.flush(), OK);
	push_note(queue, "a");
	EXPECT_TRUE(queue.has_messages());
	const Variant b = "b";
	const Variant *args[] = {&b};
	queue.push_callablep(callable_mp(journal, &Journal::note_and_push), args, 1);
	push_note(queue, "c");
	queue.push_callablep(callable_mp(journal, &Journal::note_and_flush), nullptr, 0);
	EXPECT_EQ(journal->entries, "");

	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(journal->entries, "abc+");
	EXPECT_EQ(journal->nested_flush, ERR_BUSY);
	EXPECT_FALSE(queue.has_messages());
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(journal->entries, "abc+");
}

TEST_F(CallQueueTest, TargetsGoneOrAbsent) {
	CallQueue queue;
	Journal *gone = memnew(Journal);
	const Variant mark = "x";
	const Variant *args[] = {&mark};
	queue.push_callablep(callable_mp(gone, &Journal::note), args, 1);
	queue.push_set(gone->get_instance_id(), StringName("level"), 3);
	memdelete(gone);
	// A valid callable with no object runs; a bound value reaches it.
	std::atomic<int> live = 0;
	queue.push_callablep(Callable(memnew(CountedCallable(&live, 1))), nullptr, 0);
	queue.push_callablep(note().bind("y"), nullptr, 0);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(journal->entries, "y");
	EXPECT_EQ(live, 0);
}

TEST_F(CallQueueTest, DestroyingRunsNothing) {
	std::atomic<int> live = 0;
	{
		CallQueue queue;
		push_note(queue, "a");
		queue.push_callablep(Callable(memnew(CountedCallable(&live, 1))), nullptr, 0);
		EXPECT_EQ(live, 1);
	}
	EXPECT_EQ(live, 0);
	EXPECT_EQ(journal->entries, "");
}

TEST_F(CallQueueTest, MessageSizeLimit) {
	CallQueue queue;
	Array values;
	values.resize(170);
	LocalVector<const Variant *> args;
	for (int i = 0; i < 170; i++) {
		args.push_back(&values[i]);
	}
	const Callable record = note();
	ErrorCapture capture;
	EXPECT_EQ(queue.push_callablep(record, args.ptr(), 169), OK);
	EXPECT_EQ(queue.push_callablep(record, args.ptr(), 170), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{
					  "Message is too large to fit on a page (4096 bytes), consider passing less arguments."});
	EXPECT_EQ(queue.get_reserved_bytes(), 4096u);
}

TEST_F(CallQueueTest, PageLimitReached) {
	CallQueue queue(2, "Out of room.");
	// 4080 bytes each: one message per page.
	Array values;
	values.resize(169);
	LocalVector<const Variant *> args;
	for (int i = 0; i < 169; i++) {
		args.push_back(&values[i]);
	}
	const Callable record = callable_mp(journal, &Journal::note_and_flush);
	EXPECT_EQ(queue.push_callablep(record, args.ptr(), 169), OK);
	EXPECT_EQ(queue.push_callablep(record, args.ptr(), 169), OK);
	{
		ErrorCapture capture;
		EXPECT_EQ(push_note(queue, "late"), ERR_OUT_OF_MEMORY);
		EXPECT_EQ(capture.get_printed_errors(),
				  std::vector<std::string>{"Failed method: . Message queue out of memory. Out of room."});
		EXPECT_EQ(capture.get_printed_texts().back(), "CALL : 2.");
	}
	journal->queue = &queue;
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(journal->nested_flush, ERR_BUSY);
	EXPECT_EQ(journal->entries, "");
	EXPECT_EQ(push_note(queue, "a"), OK);
	EXPECT_EQ(queue.get_reserved_bytes(), 2u * 4096u);
}

// A notification takes 24 bytes: it fills a page to exactly 4096 bytes, and
// the next one needs a page of its own.
TEST_F(CallQueueTest, Notifications) {
	CallQueue queue(1, "Full.");
	const ObjectID id = journal->get_instance_id();
	ErrorCapture capture;
	EXPECT_EQ(queue.push_notification(id, -1), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"p_notification < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_FALSE(queue.has_messages());

	Array values;
	values.resize(168);
	LocalVector<const Variant *> args;
	for (int i = 0; i < 168; i++) {
		args.push_back(&values[i]);
	}
	EXPECT_EQ(queue.push_callablep(note(), args.ptr(), 168), OK);
	EXPECT_EQ(queue.push_notification(id, 5), OK);
	EXPECT_EQ(queue.get_reserved_bytes(), 4096u);
	capture.clear();
	EXPECT_EQ(queue.push_notification(id, 5), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(capture.get_printed_errors(),
			  std::vector<std::string>{"Failed notification: 5 target ID: " + std::to_string(uint64_t(id)) +
									   ". Message queue out of memory. Full."});
	EXPECT_EQ(capture.get_printed_texts().back(), "NOTIFY 5: 1.");
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_FALSE(queue.has_messages());
}

// While the page in use has room, no push allocates: the pending injected
// failure is still there afterwards.
TEST_F(CallQueueTest, PushesWithRoomAllocateNothing) {
	CallQueue queue;
	const ObjectID id = journal->get_instance_id();
	const Callable standard(journal, StringName("note"));
	const StringName level("level");
	queue.push_notification(id, 1);
	const Variant mark = 1;
	const Variant *args[] = {&mark};
	AllocationFailureScope failure;
	EXPECT_EQ(queue.push_callablep(standard, args, 1), OK);
	EXPECT_EQ(queue.push_set(id, level, 3), OK);
	EXPECT_EQ(queue.push_notification(id, 2), OK);
	void *block = Memory::alloc_static(8);
	EXPECT_EQ(block, nullptr);
	if (block != nullptr) {
		Memory::free_static(block);
	}
}

TEST_F(CallQueueTest, FailedCallsReportOnlyWhenAsked) {
	CallQueue queue;
	const Callable missing(journal, StringName("missing"));
	queue.push_callablep(missing, nullptr, 0, false);
	queue.push_callablep(missing, nullptr, 0, true);
	ErrorCapture capture;
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Error calling deferred method: 'Object::missing': Method not found."});
}

// Remembers the last property set on it and the notifications it got.
class SetRecorder : public Object {
	ZVCLASS(SetRecorder, Object);

public:
	std::string last;
	std::vector<int> notes;

protected:
	bool _set(const StringName &p_name, const Variant &p_value) {
		last = std::string(String(p_name).utf8().get_data()) + "=" + p_value.stringify().utf8().get_data();
		return true;
	}
	void _notification(int p_what) {
		if (p_what != NOTIFICATION_POSTINITIALIZE && p_what != NOTIFICATION_PREDELETE &&
			p_what != NOTIFICATION_PREDELETE_FINAL) {
			notes.push_back(p_what);
		}
	}
};

// Codes are stored in 16 bits: one above 32767 would arrive as another code.
TEST_F(CallQueueTest, NotificationsAreDeliveredAndWideCodesRefused) {
	CallQueue queue;
	SetRecorder *target = memnew(SetRecorder);
	ErrorCapture capture;
	EXPECT_EQ(queue.push_notification(target, 32768), ERR_INVALID_PARAMETER);
	EXPECT_EQ(queue.push_notification(target, 32767), OK);
	EXPECT_EQ(queue.push_notification(target, 2010), OK);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(target->notes, (std::vector<int>{32767, 2010}));
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"p_notification > INT16_MAX\" is true. Returning: ERR_INVALID_PARAMETER");
	memdelete(target);
}

TEST_F(CallQueueTest, DeferredSet) {
	CallQueue queue;
	SetRecorder *target = memnew(SetRecorder);
	queue.push_set(target->get_instance_id(), StringName("level"), 3);
	EXPECT_TRUE(queue.has_messages());
	EXPECT_EQ(target->last, "");
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(target->last, "level=3");
	memdelete(target);
}

// Object's deferred forms go to the calling thread's own queue when it has one.
TEST_F(CallQueueTest, ObjectDeferredFormsUseTheThreadsQueue) {
	MessageQueue main_queue;
	CallQueue own;
	MessageQueue::set_thread_override(&own);
	SetRecorder *target = memnew(SetRecorder);
	CallRecorder *recorder = memnew(CallRecorder);
	target->set_deferred("level", 4);
	const Variant method("record");
	const Variant argument(7);
	const Variant *args[2] = {&method, &argument};
	Callable::CallError error;
	recorder->callp("call_deferred", args, 2, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_FALSE(main_queue.has_messages());
	EXPECT_EQ(own.flush(), OK);
	MessageQueue::set_thread_override(nullptr);
	EXPECT_EQ(target->last, "level=4");
	EXPECT_EQ(std::string(Variant(recorder->calls).stringify().utf8().get_data()), "[[7]]");
	memdelete(recorder);
	memdelete(target);
}

// The forms taking values, and the target object in place of its identifier.
TEST_F(CallQueueTest, ValueAndObjectForms) {
	CallQueue queue;
	CallRecorder *recorder = memnew(CallRecorder);
	SetRecorder *target = memnew(SetRecorder);
	const StringName record("record");
	EXPECT_EQ(queue.push_callable(Callable(recorder, record), 1, "x"), OK);
	EXPECT_EQ(queue.push_call(recorder->get_instance_id(), record, 2), OK);
	EXPECT_EQ(queue.push_call(recorder, record), OK);
	EXPECT_EQ(queue.push_set(target, StringName("level"), 3), OK);
	EXPECT_EQ(queue.push_notification(target, 1), OK);
	EXPECT_EQ(queue.flush(), OK);
	EXPECT_EQ(std::string(Variant(recorder->calls).stringify().utf8().get_data()), "[[1, \"x\"], [2], []]");
	EXPECT_EQ(target->last, "level=3");
	memdelete(target);
	memdelete(recorder);
}

TEST_F(CallQueueTest, CallDeferredUsesTheThreadsQueue) {
	MessageQueue main_queue;
	EXPECT_EQ(MessageQueue::get_singleton(), &main_queue);
	note().call_deferred("m");
	CallQueue own;
	MessageQueue::set_thread_override(&own);
	note().call_deferred("o");
	MessageQueue::set_thread_override(nullptr);
	EXPECT_EQ(own.flush(), OK);
	EXPECT_EQ(journal->entries, "o");
	EXPECT_EQ(main_queue.flush(), OK);
	EXPECT_EQ(journal->entries, "om");

	ErrorCapture capture;
	MessageQueue second;
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"A MessageQueue singleton already exists."});
	EXPECT_EQ(MessageQueue::get_singleton(), &main_queue);
}

} // namespace test_message_queue_local
