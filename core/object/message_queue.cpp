#include "core/object/message_queue.h"

#include "core/config/project_settings.h"
#include "core/object/object.h"
#include "core/string/print_string.h"

static_assert(sizeof(Variant) == 24, "a queued argument takes 24 bytes");

CallQueue *MessageQueue::main_singleton = nullptr;
thread_local CallQueue *MessageQueue::thread_override = nullptr;

// The queue's mutex, skipped on the thread whose override the queue is.
class CallQueue::Lock {
	const Mutex *mutex;
	bool held = false;

public:
	void lock() {
		if (mutex && !held) {
			mutex->lock();
			held = true;
		}
	}
	void unlock() {
		if (held) {
			mutex->unlock();
			held = false;
		}
	}

	explicit Lock(const CallQueue *p_queue)
		: mutex(MessageQueue::thread_override == p_queue ? nullptr : &p_queue->mutex) {
		lock();
	}
	~Lock() { unlock(); }
	Lock(const Lock &) = delete;
	Lock &operator=(const Lock &) = delete;
};

static_assert(sizeof(CallQueue::Page) == CallQueue::PAGE_SIZE_BYTES);

uint32_t CallQueue::_room_needed(const Message *p_message) {
	if ((p_message->type & MSG_KIND_MASK) == MSG_NOTIFY) {
		return sizeof(Message);
	}
	return uint32_t(sizeof(Message) + sizeof(Variant) * uint32_t(p_message->args));
}

Variant *CallQueue::_arguments(Message *p_message) {
	return reinterpret_cast<Variant *>(p_message + 1);
}

void CallQueue::_ensure_first_page() {
	if (pages.is_empty()) {
		_add_page();
	}
}

// Pages taken by earlier flushes are reused before a new one is allocated.
void CallQueue::_add_page() {
	if (pages_used == page_bytes.size()) {
		Page *page = allocator.alloc();
		CRASH_COND_MSG(page == nullptr, "Out of memory");
		pages.push_back(page);
		page_bytes.push_back(0);
	}
	page_bytes[pages_used] = 0;
	pages_used++;
}

uint8_t *CallQueue::_reserve(uint32_t p_room) {
	_ensure_first_page();
	if (page_bytes[pages_used - 1] + p_room > PAGE_SIZE_BYTES) {
		if (pages_used == max_pages) {
			return nullptr;
		}
		_add_page();
	}
	uint8_t *at = pages[pages_used - 1]->data + page_bytes[pages_used - 1];
	page_bytes[pages_used - 1] += p_room;
	return at;
}

// The failure line is built only when the page limit is reached, so a push
// allocates nothing while pages have room.
void CallQueue::_report_out_of_memory(const String &p_failure) {
	print_error(p_failure + ". Message queue out of memory. " + error_text);
	statistics();
}

Error CallQueue::_push(const Callable &p_callable, uint16_t p_type, int16_t p_args, const Variant *const *p_values) {
	Message probe;
	probe.type = p_type;
	probe.args = p_args;
	const uint32_t room = _room_needed(&probe);
	Lock lock(this);
	uint8_t *at = _reserve(room);
	if (at == nullptr) {
		return ERR_OUT_OF_MEMORY;
	}
	Message *message = memnew_placement(at, Message);
	message->callable = p_callable;
	message->type = p_type;
	message->args = p_args;
	if ((p_type & MSG_KIND_MASK) != MSG_NOTIFY) {
		for (int i = 0; i < p_args; i++) {
			memnew_placement(&_arguments(message)[i], Variant(*p_values[i]));
		}
	}
	return OK;
}

Error CallQueue::push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error) {
	ERR_FAIL_COND_V(p_argcount < 0, ERR_INVALID_PARAMETER);
	const uint32_t room_needed = uint32_t(sizeof(Message) + sizeof(Variant) * uint32_t(p_argcount));
	ERR_FAIL_COND_V_MSG(room_needed > uint32_t(PAGE_SIZE_BYTES), ERR_INVALID_PARAMETER,
						"Message is too large to fit on a page (" + itos(PAGE_SIZE_BYTES) +
								" bytes), consider passing less arguments.");
	uint16_t type = MSG_CALL;
	if (p_show_error) {
		type |= MSG_REPORT_ERRORS;
	}
	if (p_callable.get_object_id().is_null() && p_callable.is_valid()) {
		type |= MSG_TARGETLESS_OK;
	}
	const Error error = _push(p_callable, type, int16_t(p_argcount), p_args);
	if (error == ERR_OUT_OF_MEMORY) {
		_report_out_of_memory("Failed method: " + String(p_callable));
	}
	return error;
}

Error CallQueue::push_call(ObjectID p_id, const StringName &p_method, const Variant **p_args, int p_argcount,
						   bool p_show_error) {
	return push_callablep(Callable(p_id, p_method), p_args, p_argcount, p_show_error);
}

Error CallQueue::push_set(ObjectID p_id, const StringName &p_prop, const Variant &p_value) {
	const Variant *value = &p_value;
	const Error error = _push(Callable(p_id, p_prop), MSG_SET, 1, &value);
	if (error == ERR_OUT_OF_MEMORY) {
		const Object *target = ObjectDB::get_instance(p_id);
		_report_out_of_memory("Failed set: " + (target ? target->get_class() : String()) + ": " + String(p_prop) +
							  " target ID: " + itos(int64_t(uint64_t(p_id))));
	}
	return error;
}

// The code travels in the count field: only its low 16 bits are kept.
Error CallQueue::push_notification(ObjectID p_id, int p_notification) {
	ERR_FAIL_COND_V(p_notification < 0, ERR_INVALID_PARAMETER);
	// The code is stored in 16 bits: a larger one would arrive as another code.
	ERR_FAIL_COND_V(p_notification > INT16_MAX, ERR_INVALID_PARAMETER);
	static const StringName notification_name("notification", true);
	const Error error = _push(Callable(p_id, notification_name), MSG_NOTIFY, int16_t(p_notification), nullptr);
	if (error == ERR_OUT_OF_MEMORY) {
		_report_out_of_memory("Failed notification: " + itos(p_notification) +
							  " target ID: " + itos(int64_t(uint64_t(p_id))));
	}
	return error;
}

ObjectID CallQueue::_id_of(const Object *p_object) {
	ERR_FAIL_NULL_V(p_object, ObjectID());
	return p_object->get_instance_id();
}

Error CallQueue::push_set(const Object *p_object, const StringName &p_prop, const Variant &p_value) {
	return push_set(_id_of(p_object), p_prop, p_value);
}

Error CallQueue::push_notification(const Object *p_object, int p_notification) {
	return push_notification(_id_of(p_object), p_notification);
}

void CallQueue::_destroy_message(Message *p_message) {
	if ((p_message->type & MSG_KIND_MASK) != MSG_NOTIFY) {
		for (int i = 0; i < p_message->args; i++) {
			_arguments(p_message)[i].~Variant();
		}
	}
	p_message->~Message();
}

void CallQueue::_call_function(const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_report) {
	LocalVector<const Variant *> pointers;
	pointers.resize(uint32_t(p_argcount));
	for (int i = 0; i < p_argcount; i++) {
		pointers[i] = &p_args[i];
	}
	Variant result;
	Callable::CallError error;
	p_callable.callp(pointers.ptr(), p_argcount, result, error);
	if (p_report && error.error != Callable::CallError::CALL_OK) {
		ERR_PRINT("Error calling deferred method: " +
				  Variant::get_callable_error_text(p_callable, pointers.ptr(), p_argcount, error) + ".");
	}
}

// A message whose target is gone, or of an unknown kind, is dropped silently.
void CallQueue::_run_message(Message *p_message) {
	Object *target = p_message->callable.get_object();
	switch (p_message->type & MSG_KIND_MASK) {
		case MSG_CALL:
			if (target || (p_message->type & MSG_TARGETLESS_OK)) {
				_call_function(p_message->callable, _arguments(p_message), p_message->args,
							   (p_message->type & MSG_REPORT_ERRORS) != 0);
			}
			break;
		case MSG_SET:
			if (target) {
				target->set(p_message->callable.get_method(), _arguments(p_message)[0]);
			}
			break;
		case MSG_NOTIFY:
			if (target) {
				target->notification(p_message->args);
			}
			break;
		default:
			break;
	}
}

Error CallQueue::flush() {
	Lock lock(this);
	if (pages.is_empty()) {
		return OK;
	}
	if (flushing) {
		return ERR_BUSY;
	}
	flushing = true;
	uint32_t page = 0;
	uint32_t position = 0;
	while (page < pages_used && position < page_bytes[page]) {
		Message *message = reinterpret_cast<Message *>(pages[page]->data + position);
		const uint32_t advance = _room_needed(message);
		lock.unlock();
		_run_message(message);
		_destroy_message(message);
		lock.lock();
		position += advance;
		if (position == page_bytes[page]) {
			page++;
			position = 0;
		}
	}
	page_bytes[0] = 0;
	pages_used = 1;
	flushing = false;
	return OK;
}

bool CallQueue::has_messages() const {
	Lock lock(this);
	return pages_used > 1 || (pages_used == 1 && page_bytes[0] > 0);
}

uint64_t CallQueue::get_reserved_bytes() const {
	Lock lock(this);
	return uint64_t(pages.size()) * PAGE_SIZE_BYTES;
}

CallQueue::CallQueue(uint32_t p_max_pages, const String &p_error_text)
	: max_pages(p_max_pages), error_text(p_error_text) {}

// Pending messages are destroyed without being run.
CallQueue::~CallQueue() {
	{
		Lock lock(this);
		for (uint32_t page = 0; page < pages_used; page++) {
			uint32_t position = 0;
			while (position < page_bytes[page]) {
				Message *message = reinterpret_cast<Message *>(pages[page]->data + position);
				position += _room_needed(message);
				_destroy_message(message);
			}
		}
		pages_used = pages.is_empty() ? 0 : 1;
	}
	for (Page *page : pages) {
		allocator.free(page);
	}
}

namespace message_queue_local {

// Counts keyed by first appearance; a diagnostic, so a linear search serves.
template <typename K>
struct OrderedCounts {
	LocalVector<K> keys;
	LocalVector<int> counts;

	void add(const K &p_key) {
		for (uint32_t i = 0; i < keys.size(); i++) {
			if (keys[i] == p_key) {
				counts[i]++;
				return;
			}
		}
		keys.push_back(p_key);
		counts.push_back(1);
	}
};

} // namespace message_queue_local

using namespace message_queue_local;

void CallQueue::statistics() {
	Lock lock(this);
	OrderedCounts<StringName> sets;
	OrderedCounts<Callable> calls;
	OrderedCounts<int> notifications;
	int null_count = 0;
	for (uint32_t page = 0; page < pages_used; page++) {
		uint32_t position = 0;
		while (position < page_bytes[page]) {
			Message *message = reinterpret_cast<Message *>(pages[page]->data + position);
			position += _room_needed(message);
			const bool has_target = message->callable.get_object() != nullptr;
			const uint32_t kind = message->type & MSG_KIND_MASK;
			if (kind == MSG_CALL && (has_target || (message->type & MSG_TARGETLESS_OK))) {
				calls.add(message->callable);
			} else if (kind == MSG_SET && has_target) {
				sets.add(message->callable.get_method());
			} else if (kind == MSG_NOTIFY && has_target) {
				notifications.add(message->args);
			} else {
				print_line("Object was deleted while awaiting a callback.");
				null_count++;
			}
		}
	}
	print_line("TOTAL PAGES: " + itos(pages_used) + " (" + itos(int64_t(pages_used) * PAGE_SIZE_BYTES) + " bytes).");
	print_line("NULL count: " + itos(null_count) + ".");
	for (uint32_t i = 0; i < sets.keys.size(); i++) {
		print_line("SET " + String(sets.keys[i]) + ": " + itos(sets.counts[i]) + ".");
	}
	for (uint32_t i = 0; i < calls.keys.size(); i++) {
		print_line("CALL " + String(calls.keys[i]) + ": " + itos(calls.counts[i]) + ".");
	}
	for (uint32_t i = 0; i < notifications.keys.size(); i++) {
		print_line("NOTIFY " + itos(notifications.keys[i]) + ": " + itos(notifications.counts[i]) + ".");
	}
}

// The main queue's page limit, from its project setting (32 MiB by default).
static uint32_t main_queue_max_pages() {
	static const char *SETTING = "memory/limits/message_queue/max_size_mb";
	int64_t megabytes = 32;
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings) {
		if (!settings->has_setting(SETTING)) {
			settings->set_setting(SETTING, 32);
		}
		megabytes = int64_t(settings->get_setting_with_override(StringName(SETTING)));
	}
	return uint32_t(CLAMP<int64_t>(megabytes, 0, int64_t(UINT32_MAX / 256)) * 256);
}

MessageQueue::MessageQueue()
	: CallQueue(main_queue_max_pages(), "Message queue out of memory. Try increasing "
										"'memory/limits/message_queue/max_size_mb' in project settings.") {
	ERR_FAIL_COND_MSG(main_singleton != nullptr, "A MessageQueue singleton already exists.");
	main_singleton = this;
}

MessageQueue::~MessageQueue() {
	if (main_singleton == this) {
		main_singleton = nullptr;
	}
}

CallQueue *MessageQueue::get_singleton() {
	return thread_override ? thread_override : main_singleton;
}

void MessageQueue::set_thread_override(CallQueue *p_queue) {
	thread_override = p_queue;
}
