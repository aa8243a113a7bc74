#include "kestro_cpp/binding/engine_calls.h"

#include "kestro_cpp/binding/engine_hashes.h"
#include "kestro_cpp/binding/interface_table.h"

#include <utility>
#include <vector>

namespace kestro::engine {

namespace engine_calls_local {

// A method bind looked up once; a missing bind is reported by the engine and
// then every call through it is skipped.
ZvMethodBindPtr find_bind(const char *p_class, const char *p_method, int64_t p_hash) {
	const ZvName class_name(p_class);
	const ZvName method_name(p_method);
	return zv.classdb_get_method_bind(class_name.ptr(), method_name.ptr(), p_hash);
}

// Declares `bind`, looked up on first use; without it the function answers
// the fallback given after the hash.
#define KESTRO_BIND(m_class, m_method, m_hash, ...)                                                                    \
	static const ZvMethodBindPtr bind = engine_calls_local::find_bind(m_class, m_method, m_hash);                      \
	if (bind == nullptr) {                                                                                             \
		return __VA_ARGS__;                                                                                            \
	}

void ptrcall(ZvMethodBindPtr p_bind, ZvObjectPtr p_object, std::initializer_list<ZvConstTypePtr> p_args,
			 ZvTypePtr r_ret) {
	zv.object_method_bind_ptrcall(p_bind, p_object, p_args.begin(), r_ret);
}

struct CallableData {
	uint64_t owner_id;
	std::function<void()> function;
};

void callable_call(void *p_userdata, const ZvConstVariantPtr *, ZvInt, ZvVariantPtr, ZvCallError *r_error) {
	static_cast<CallableData *>(p_userdata)->function();
	r_error->error = ZV_CALL_OK;
}

ZvBool callable_is_valid(void *p_userdata) {
	return zv.object_get_instance_from_id(static_cast<CallableData *>(p_userdata)->owner_id) != nullptr;
}

void callable_free(void *p_userdata) {
	delete static_cast<CallableData *>(p_userdata);
}

void variant_call(ZvMethodBindPtr p_bind, ZvObjectPtr p_object, const std::vector<ZvConstVariantPtr> &p_args) {
	ZvVariant result;
	ZvCallError error = {};
	zv.variant_destroy(result.ptr());
	zv.object_method_bind_call(p_bind, p_object, p_args.data(), ZvInt(p_args.size()), result.ptr(), &error);
}

void print_with(const char *p_function, const char *p_text) {
	const ZvName name(p_function);
	const ZvPtrUtilityFunction function = zv.variant_get_ptr_utility_function(name.ptr(), hashes::UTILITY_PRINT);
	if (function == nullptr) {
		return;
	}
	const ZvStr text(p_text);
	const ZvVariant value = ZvVariant::from(ZV_TYPE_STRING, text.ptr());
	const ZvConstTypePtr args[] = {value.ptr()};
	function(nullptr, args, 1);
}

} // namespace engine_calls_local

using engine_calls_local::ptrcall;

ZvCallable make_callable(uint64_t p_owner_id, std::function<void()> p_function) {
	using namespace engine_calls_local;
	ZvCallableCustomInfo2 info = {};
	info.callable_userdata = new CallableData{p_owner_id, std::move(p_function)};
	info.token = zv.library;
	info.object_id = p_owner_id;
	info.call_func = &callable_call;
	info.is_valid_func = &callable_is_valid;
	info.free_func = &callable_free;
	ZvCallable callable;
	zv.callable_custom_create2(callable.ptr(), &info);
	return callable;
}

void call_deferred(const ZvCallable &p_callable) {
	static const ZvPtrBuiltInMethod method = [] {
		const ZvName name("call_deferred");
		return zv.variant_get_ptr_builtin_method(ZV_TYPE_CALLABLE, name.ptr(), hashes::CALLABLE_CALL_DEFERRED);
	}();
	if (method != nullptr) {
		// Variable-argument methods answer a Variant, so the engine needs a slot for it.
		ZvVariant result;
		method(const_cast<ZvTypePtr>(p_callable.ptr()), nullptr, result.ptr(), 0);
	}
}

void emit_signal_deferred(ZvObjectPtr p_object, const char *p_signal, std::initializer_list<ZvVariant> p_args) {
	static const ZvMethodBindPtr bind =
			engine_calls_local::find_bind("Object", "call_deferred", hashes::OBJECT_CALL_DEFERRED);
	if (bind == nullptr) {
		return;
	}
	const ZvName method("emit_signal");
	const ZvVariant method_value = ZvVariant::from(ZV_TYPE_STRING_NAME, method.ptr());
	const ZvStr signal(p_signal);
	const ZvVariant signal_value = ZvVariant::from(ZV_TYPE_STRING, signal.ptr());
	std::vector<ZvConstVariantPtr> args = {method_value.ptr(), signal_value.ptr()};
	for (const ZvVariant &arg : p_args) {
		args.push_back(arg.ptr());
	}
	engine_calls_local::variant_call(bind, p_object, args);
}

void emit_signal(ZvObjectPtr p_object, const char *p_signal, std::initializer_list<ZvVariant> p_args) {
	static const ZvMethodBindPtr bind =
			engine_calls_local::find_bind("Object", "emit_signal", hashes::OBJECT_EMIT_SIGNAL);
	if (bind == nullptr) {
		return;
	}
	const ZvName signal(p_signal);
	const ZvVariant signal_value = ZvVariant::from(ZV_TYPE_STRING_NAME, signal.ptr());
	std::vector<ZvConstVariantPtr> args = {signal_value.ptr()};
	for (const ZvVariant &arg : p_args) {
		args.push_back(arg.ptr());
	}
	engine_calls_local::variant_call(bind, p_object, args);
}

int64_t thread_start(const ZvRef &p_thread, const ZvCallable &p_callable, int64_t p_priority) {
	KESTRO_BIND("Thread", "start", hashes::THREAD_START, -1);
	int64_t error = 0;
	ptrcall(bind, p_thread.get(), {p_callable.ptr(), &p_priority}, &error);
	return error;
}

bool thread_is_started(const ZvRef &p_thread) {
	KESTRO_BIND("Thread", "is_started", hashes::THREAD_IS_STARTED, false);
	uint8_t started = 0;
	ptrcall(bind, p_thread.get(), {}, &started);
	return started != 0;
}

bool thread_is_alive(const ZvRef &p_thread) {
	KESTRO_BIND("Thread", "is_alive", hashes::THREAD_IS_ALIVE, false);
	uint8_t alive = 0;
	ptrcall(bind, p_thread.get(), {}, &alive);
	return alive != 0;
}

void thread_wait_to_finish(const ZvRef &p_thread) {
	KESTRO_BIND("Thread", "wait_to_finish", hashes::THREAD_WAIT_TO_FINISH);
	ZvVariant result;
	ptrcall(bind, p_thread.get(), {}, result.ptr());
}

void semaphore_wait(const ZvRef &p_semaphore) {
	KESTRO_BIND("Semaphore", "wait", hashes::SEMAPHORE_WAIT);
	ptrcall(bind, p_semaphore.get(), {}, nullptr);
}

void semaphore_post(const ZvRef &p_semaphore) {
	KESTRO_BIND("Semaphore", "post", hashes::SEMAPHORE_POST);
	const int64_t count = 1;
	ptrcall(bind, p_semaphore.get(), {&count}, nullptr);
}

void mutex_lock(const ZvRef &p_mutex) {
	KESTRO_BIND("Mutex", "lock", hashes::MUTEX_LOCK);
	ptrcall(bind, p_mutex.get(), {}, nullptr);
}

void mutex_unlock(const ZvRef &p_mutex) {
	KESTRO_BIND("Mutex", "unlock", hashes::MUTEX_UNLOCK);
	ptrcall(bind, p_mutex.get(), {}, nullptr);
}

ZvRef image_from_bytes(int64_t p_width, int64_t p_height, const ZvBytes &p_bytes) {
	KESTRO_BIND("Image", "create_from_data", hashes::IMAGE_CREATE_FROM_DATA, {});
	const uint8_t mipmaps = 0;
	ZvRef image;
	ptrcall(bind, nullptr, {&p_width, &p_height, &mipmaps, &IMAGE_FORMAT_R8, p_bytes.ptr()}, image.ptr());
	return image;
}

ZvRef image_empty(int64_t p_width, int64_t p_height) {
	KESTRO_BIND("Image", "create_empty", hashes::IMAGE_CREATE_EMPTY, {});
	const uint8_t mipmaps = 0;
	ZvRef image;
	ptrcall(bind, nullptr, {&p_width, &p_height, &mipmaps, &IMAGE_FORMAT_R8}, image.ptr());
	return image;
}

ZvRef texture_from_image(const ZvRef &p_image) {
	KESTRO_BIND("ImageTexture", "create_from_image", hashes::IMAGE_TEXTURE_CREATE_FROM_IMAGE, {});
	ZvRef texture;
	ptrcall(bind, nullptr, {p_image.ptr()}, texture.ptr());
	return texture;
}

void texture_update(const ZvRef &p_texture, const ZvRef &p_image) {
	KESTRO_BIND("ImageTexture", "update", hashes::IMAGE_TEXTURE_UPDATE);
	ptrcall(bind, p_texture.get(), {p_image.ptr()}, nullptr);
}

int64_t texture_width(const ZvRef &p_texture) {
	KESTRO_BIND("Texture2D", "get_width", hashes::TEXTURE2D_GET_SIZE, 0);
	int64_t width = 0;
	ptrcall(bind, p_texture.get(), {}, &width);
	return width;
}

int64_t texture_height(const ZvRef &p_texture) {
	KESTRO_BIND("Texture2D", "get_height", hashes::TEXTURE2D_GET_SIZE, 0);
	int64_t height = 0;
	ptrcall(bind, p_texture.get(), {}, &height);
	return height;
}

bool file_exists(const ZvStr &p_path) {
	KESTRO_BIND("FileAccess", "file_exists", hashes::FILE_ACCESS_FILE_EXISTS, false);
	uint8_t exists = 0;
	ptrcall(bind, nullptr, {p_path.ptr()}, &exists);
	return exists != 0;
}

int64_t remove_absolute(const ZvStr &p_path) {
	static const ZvMethodBindPtr bind =
			engine_calls_local::find_bind("DirAccess", "remove_absolute", hashes::DIR_ACCESS_REMOVE_ABSOLUTE);
	if (bind == nullptr) {
		return 1;
	}
	int64_t error = 0;
	ptrcall(bind, nullptr, {p_path.ptr()}, &error);
	return error;
}

void print(const char *p_text) {
	engine_calls_local::print_with("print", p_text);
}
void printerr(const char *p_text) {
	engine_calls_local::print_with("printerr", p_text);
}

uint64_t instance_id(ZvObjectPtr p_object) {
	return zv.object_get_instance_id(p_object);
}

} // namespace kestro::engine
