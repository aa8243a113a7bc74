// The engine classes the library calls, as method binds of the fake host.

#include "tests/kestro_cpp/support/fake_engine_host.h"

#include "core/os/memory.h"
#include "core/string/string_name.h"
#include "core/variant/callable.h"
#include "kestro_cpp/binding/extension_interface.h"

#include <filesystem>

namespace fake_host {

namespace fake_engine_classes_local {

using PtrCall = void (*)(Object *, const void *const *, void *);
using VariantCall = void (*)(Object *, const Variant **, int);

struct HostBind {
	PtrCall ptrcall;
	VariantCall call;
};

template <typename T>
T &arg(const void *const *p_args, int p_index) {
	return *static_cast<T *>(const_cast<void *>(p_args[p_index]));
}

std::string text(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

// Writes a new reference-counted object into a reference the caller owns.
void return_ref(RefCounted *p_object, void *r_ret) {
	p_object->init_ref();
	*static_cast<Object **>(r_ret) = p_object;
}

void thread_start(Object *p_self, const void *const *p_args, void *r_ret) {
	HostThread *thread = static_cast<HostThread *>(p_self);
	if (thread->started) {
		*static_cast<int64_t *>(r_ret) = 22;
		return;
	}
	const Callable callable = arg<Callable>(p_args, 0);
	thread->started = true;
	thread->alive = true;
	thread->thread = std::thread([thread, callable] {
		Variant result;
		Callable::CallError error;
		callable.callp(nullptr, 0, result, error);
		thread->alive = false;
	});
	*static_cast<int64_t *>(r_ret) = 0;
}
void thread_is_started(Object *p_self, const void *const *, void *r_ret) {
	*static_cast<uint8_t *>(r_ret) = static_cast<HostThread *>(p_self)->started;
}
void thread_is_alive(Object *p_self, const void *const *, void *r_ret) {
	*static_cast<uint8_t *>(r_ret) = static_cast<HostThread *>(p_self)->alive.load();
}
void thread_wait_to_finish(Object *p_self, const void *const *, void *) {
	HostThread *thread = static_cast<HostThread *>(p_self);
	if (thread->thread.joinable()) {
		thread->thread.join();
	}
	thread->started = false;
}
void semaphore_wait(Object *p_self, const void *const *, void *) {
	HostSemaphore *semaphore = static_cast<HostSemaphore *>(p_self);
	std::unique_lock<std::mutex> guard(semaphore->mutex);
	semaphore->condition.wait(guard, [semaphore] { return semaphore->count > 0; });
	semaphore->count--;
}
void semaphore_post(Object *p_self, const void *const *, void *) {
	HostSemaphore *semaphore = static_cast<HostSemaphore *>(p_self);
	std::lock_guard<std::mutex> guard(semaphore->mutex);
	semaphore->count++;
	semaphore->condition.notify_one();
}
void mutex_lock(Object *p_self, const void *const *, void *) {
	static_cast<HostMutex *>(p_self)->mutex.lock();
}
void mutex_unlock(Object *p_self, const void *const *, void *) {
	static_cast<HostMutex *>(p_self)->mutex.unlock();
}

void image_create_from_data(Object *, const void *const *p_args, void *r_ret) {
	HostImage *image = memnew(HostImage);
	image->width = arg<int64_t>(p_args, 0);
	image->height = arg<int64_t>(p_args, 1);
	image->format = arg<int64_t>(p_args, 3);
	const PackedByteArray &bytes = arg<PackedByteArray>(p_args, 4);
	if (bytes.size() == image->width * image->height) {
		image->bytes.assign(bytes.ptr(), bytes.ptr() + bytes.size());
	}
	return_ref(image, r_ret);
}
void image_create_empty(Object *, const void *const *p_args, void *r_ret) {
	HostImage *image = memnew(HostImage);
	image->width = arg<int64_t>(p_args, 0);
	image->height = arg<int64_t>(p_args, 1);
	image->format = arg<int64_t>(p_args, 3);
	image->bytes.assign(size_t(image->width * image->height), 0);
	return_ref(image, r_ret);
}
void texture_create_from_image(Object *, const void *const *p_args, void *r_ret) {
	const HostImage *image = arg<HostImage *>(p_args, 0);
	if (image == nullptr || image->bytes.empty()) {
		return;
	}
	HostTexture *texture = memnew(HostTexture);
	texture->width = image->width;
	texture->height = image->height;
	texture->bytes = image->bytes;
	return_ref(texture, r_ret);
}
void texture_update(Object *p_self, const void *const *p_args, void *) {
	HostTexture *texture = static_cast<HostTexture *>(p_self);
	const HostImage *image = arg<HostImage *>(p_args, 0);
	if (image == nullptr || image->width != texture->width || image->height != texture->height) {
		return;
	}
	texture->bytes = image->bytes;
	texture->updates++;
}
void texture_get_width(Object *p_self, const void *const *, void *r_ret) {
	*static_cast<int64_t *>(r_ret) = static_cast<HostTexture *>(p_self)->width;
}
void texture_get_height(Object *p_self, const void *const *, void *r_ret) {
	*static_cast<int64_t *>(r_ret) = static_cast<HostTexture *>(p_self)->height;
}
void file_exists(Object *, const void *const *p_args, void *r_ret) {
	std::error_code error;
	*static_cast<uint8_t *>(r_ret) = std::filesystem::is_regular_file(text(arg<String>(p_args, 0)), error);
}
void remove_absolute(Object *, const void *const *p_args, void *r_ret) {
	std::error_code error;
	*static_cast<int64_t *>(r_ret) = std::filesystem::remove(text(arg<String>(p_args, 0)), error) ? 0 : 1;
}

void record_signal(uint64_t p_object_id, const Variant **p_args, int p_count) {
	EmittedSignal signal = {p_object_id, text(p_args[0]->operator String()), Array()};
	for (int i = 1; i < p_count; i++) {
		signal.args.push_back(*p_args[i]);
	}
	std::lock_guard<std::mutex> guard(state().lock);
	state().signals.push_back(signal);
}
void object_emit_signal(Object *p_self, const Variant **p_args, int p_count) {
	record_signal(uint64_t(p_self->get_instance_id()), p_args, p_count);
}
void object_call_deferred(Object *p_self, const Variant **p_args, int p_count) {
	const uint64_t id = uint64_t(p_self->get_instance_id());
	const String method = p_args[0]->operator String();
	std::vector<Variant> args;
	for (int i = 1; i < p_count; i++) {
		args.push_back(*p_args[i]);
	}
	std::lock_guard<std::mutex> guard(state().lock);
	state().deferred.push_back([id, method, args] {
		if (method != "emit_signal" || ObjectDB::get_instance(ObjectID(id)) == nullptr) {
			return;
		}
		std::vector<const Variant *> pointers;
		for (const Variant &value : args) {
			pointers.push_back(&value);
		}
		record_signal(id, pointers.data(), int(pointers.size()));
	});
}

const std::map<std::string, HostBind> &binds() {
	static const std::map<std::string, HostBind> table = {
			{"Thread.start", {&thread_start, nullptr}},
			{"Thread.is_started", {&thread_is_started, nullptr}},
			{"Thread.is_alive", {&thread_is_alive, nullptr}},
			{"Thread.wait_to_finish", {&thread_wait_to_finish, nullptr}},
			{"Semaphore.wait", {&semaphore_wait, nullptr}},
			{"Semaphore.post", {&semaphore_post, nullptr}},
			{"Mutex.lock", {&mutex_lock, nullptr}},
			{"Mutex.unlock", {&mutex_unlock, nullptr}},
			{"Image.create_from_data", {&image_create_from_data, nullptr}},
			{"Image.create_empty", {&image_create_empty, nullptr}},
			{"ImageTexture.create_from_image", {&texture_create_from_image, nullptr}},
			{"ImageTexture.update", {&texture_update, nullptr}},
			{"Texture2D.get_width", {&texture_get_width, nullptr}},
			{"Texture2D.get_height", {&texture_get_height, nullptr}},
			{"FileAccess.file_exists", {&file_exists, nullptr}},
			{"DirAccess.remove_absolute", {&remove_absolute, nullptr}},
			{"Object.emit_signal", {nullptr, &object_emit_signal}},
			{"Object.call_deferred", {nullptr, &object_call_deferred}},
	};
	return table;
}

} // namespace fake_engine_classes_local

using namespace fake_engine_classes_local;

void *find_method_bind(const std::string &p_class, const std::string &p_method) {
	const auto found = binds().find(p_class + "." + p_method);
	return found == binds().end() ? nullptr : const_cast<HostBind *>(&found->second);
}

void bind_ptrcall(void *p_bind, Object *p_object, const void *const *p_args, void *r_ret) {
	static_cast<HostBind *>(p_bind)->ptrcall(p_object, p_args, r_ret);
}

void bind_call(void *p_bind, Object *p_object, const Variant **p_args, int p_count) {
	static_cast<HostBind *>(p_bind)->call(p_object, p_args, p_count);
}

Object *construct_engine_object(const std::string &p_class) {
	if (p_class == "Thread") {
		return memnew(HostThread);
	}
	if (p_class == "Semaphore") {
		return memnew(HostSemaphore);
	}
	if (p_class == "Mutex") {
		return memnew(HostMutex);
	}
	if (p_class == "ImageTexture") {
		return memnew(HostTexture);
	}
	if (p_class == "RefCounted" || p_class == "Object") {
		return memnew(ExtensionHostObject);
	}
	return nullptr;
}

HostThread::~HostThread() {
	if (thread.joinable()) {
		thread.detach();
	}
}

} // namespace fake_host
