#pragma once

// Queues of work to run later, in the order it was pushed: callable calls,
// property sets and notifications, each aimed at an object by its identifier.
//
// Messages are written into 4096-byte pages taken from a pooled allocator and
// reused after every flush, so a push never allocates per message and the
// memory of a queue is bounded by its page limit.
//
// Thread-safety: any thread may push; the recursive mutex serialises pushes
// and flushes, except on a thread whose override the queue is (that thread
// alone uses it then). A flush runs each message without holding the mutex,
// so handlers may push to the same queue: their messages run in the same flush.

#include "core/os/mutex.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/variant.h"

class CallQueue {
public:
	static constexpr uint32_t PAGE_SIZE_BYTES = 4096;

	struct Page {
		alignas(8) uint8_t data[PAGE_SIZE_BYTES];
	};

	enum {
		MSG_CALL = 0,
		MSG_NOTIFY = 1,
		MSG_SET = 2,
		MSG_KIND_MASK = 0x1FFF,
		MSG_TARGETLESS_OK = 0x2000,
		MSG_REPORT_ERRORS = 0x4000,
	};

private:
	// A message header in a page; its Variant arguments follow it directly.
	struct Message {
		Callable callable;
		uint16_t type = MSG_CALL;
		// The argument count, or the code of a notification.
		int16_t args = 0;
	};

	Mutex mutex;
	PagedAllocator<Page, true, 16> allocator;
	LocalVector<Page *> pages;
	LocalVector<uint32_t> page_bytes;
	uint32_t max_pages = 0;
	uint32_t pages_used = 0;
	bool flushing = false;
	String error_text;

	class Lock;

	static uint32_t _room_needed(const Message *p_message);
	static Variant *_arguments(Message *p_message);
	void _ensure_first_page();
	void _add_page();
	// Room for p_room bytes at the end of the last page in use; null when the
	// page limit is reached.
	uint8_t *_reserve(uint32_t p_room);
	void _destroy_message(Message *p_message);
	void _run_message(Message *p_message);
	void _call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_report);
	// Writes one message; ERR_OUT_OF_MEMORY, unreported, when the page limit is reached.
	Error _push(const Callable &p_callable, uint16_t p_type, int16_t p_args, const Variant *const *p_values);
	// The object's identifier; reported and null for a null object.
	static ObjectID _id_of(const Object *p_object);
	// Prints the failure line and the statistics of a push refused for lack of pages.
	void _report_out_of_memory(const String &p_failure);

public:
	Error push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error = false);
	Error push_call(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount,
					bool p_show_error = false);
	Error push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value);
	Error push_notification(ObjectID p_id, int p_notification);

	// Forms taking the arguments as values, or the target object in place of
	// its identifier (the object is recorded by its identifier).
	template <typename... VarArgs>
	Error push_callable(const Callable &p_callable, VarArgs... p_args);
	template <typename... VarArgs>
	Error push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args);
	template <typename... VarArgs>
	Error push_call(const Object *p_object, const StringName &p_method, VarArgs... p_args);
	Error push_set(const Object *p_object, const StringName &p_prop, const Variant &p_value);
	Error push_notification(const Object *p_object, int p_notification);

	// Runs every message, including those pushed while it runs. ERR_BUSY when
	// this queue is already being flushed.
	Error flush();
	bool has_messages() const;
	// Prints a count of the queued messages by target, without running them.
	void statistics();
	uint64_t get_reserved_bytes() const;

	explicit CallQueue(uint32_t p_max_pages = 8192, const String &p_error_text = String());
	virtual ~CallQueue();
	CallQueue(const CallQueue &) = delete;
	CallQueue &operator=(const CallQueue &) = delete;
};

template <typename... VarArgs>
Error CallQueue::push_callable(const Callable &p_callable, VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (size_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return push_callablep(p_callable, argptrs, int(sizeof...(p_args)));
}

template <typename... VarArgs>
Error CallQueue::push_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args) {
	return push_callable(Callable(p_id, p_method), p_args...);
}

template <typename... VarArgs>
Error CallQueue::push_call(const Object *p_object, const StringName &p_method, VarArgs... p_args) {
	return push_call(_id_of(p_object), p_method, p_args...);
}

// The engine's main queue, flushed by the main thread during each frame. A
// thread may install a queue of its own as its override; what that thread
// defers then lands there.
class MessageQueue : public CallQueue {
	static CallQueue *main_singleton;
	static thread_local CallQueue *thread_override;

	friend class CallQueue;

public:
	// The calling thread's override when set, else the main queue (null outside
	// the main queue's lifetime).
	static CallQueue *get_singleton();
	// The caller keeps ownership of p_queue and flushes it; null clears.
	static void set_thread_override(CallQueue *p_queue);
	// The calling thread's override; null when it has none.
	static CallQueue *get_thread_override() { return thread_override; }

	MessageQueue();
	~MessageQueue() override;
};
