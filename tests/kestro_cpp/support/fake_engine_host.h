#pragma once

// A small stand-in for the engine side of the native extension interface, for
// testing libkestro_cpp before the engine has one. It answers the interface
// functions the library fetches by name over the engine core's own values
// (Variant, String, Dictionary, Array, PackedByteArray, Callable), offers the
// engine classes the library calls (Thread, Semaphore, Mutex, Image,
// ImageTexture, FileAccess, DirAccess) as small real implementations, records
// classes, methods, properties and signals as the library registers them, and
// runs deferred calls when the test, playing the main thread, flushes them.

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "kestro_cpp/binding/extension_interface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fake_host {

struct MethodEntry {
	std::string name;
	void *userdata = nullptr;
	void *call = nullptr;
	void *ptrcall = nullptr;
	uint32_t flags = 0;
	bool has_result = false;
	uint32_t result_type = 0;
	uint32_t result_metadata = 0;
	std::string result_class;
	std::vector<std::string> arg_names;
	std::vector<uint32_t> arg_types;
	std::vector<uint32_t> arg_metadata;
};

struct SignalEntry {
	std::string name;
	std::vector<std::pair<std::string, uint32_t>> args;
};

struct PropertyEntry {
	std::string name;
	uint32_t type;
	std::string setter, getter;
};

struct ClassEntry {
	std::string name, base;
	std::vector<uint8_t> record;
	std::vector<MethodEntry> methods;
	std::vector<SignalEntry> signals;
	std::vector<PropertyEntry> properties;
};

struct EmittedSignal {
	uint64_t object_id;
	std::string name;
	Array args;
};

// An object of an extension class: the engine object scripts hold.
class ExtensionHostObject : public RefCounted {
public:
	std::string class_name;
	void *instance = nullptr;
	void (*free_instance)(void *, void *) = nullptr;
	void *class_userdata = nullptr;
	~ExtensionHostObject() override;
};

class HostImage : public RefCounted {
public:
	int64_t width = 0, height = 0, format = 0;
	std::vector<uint8_t> bytes;
};

class HostTexture : public RefCounted {
public:
	int64_t width = 0, height = 0;
	std::vector<uint8_t> bytes;
	int updates = 0;
};

class HostThread : public RefCounted {
public:
	std::thread thread;
	std::atomic<bool> alive{false};
	bool started = false;
	~HostThread() override;
};

class HostSemaphore : public RefCounted {
public:
	std::mutex mutex;
	std::condition_variable condition;
	int count = 0;
};

class HostMutex : public RefCounted {
public:
	std::recursive_mutex mutex;
};

struct HostState {
	uint32_t version[3] = {4, 5, 0};
	std::vector<std::string> hidden_functions;
	std::vector<std::string> asked_functions;
	std::vector<ClassEntry> classes;
	std::vector<std::string> unregistered;
	std::mutex lock;
	std::vector<std::function<void()>> deferred;
	std::vector<EmittedSignal> signals;
	std::vector<std::string> printed;
	std::vector<std::string> printed_errors;
};

HostState &state();
void reset_state();

ZvInterfaceFunctionPtr get_proc_address(const char *p_name);

ClassEntry *find_class(const std::string &p_name);
// A script's reference to an extension object; the last one frees it.
class HostRef {
	ExtensionHostObject *object = nullptr;

public:
	explicit HostRef(ExtensionHostObject *p_object);
	HostRef(const HostRef &) = delete;
	HostRef &operator=(const HostRef &) = delete;
	~HostRef();
	ExtensionHostObject *get() const { return object; }
	ExtensionHostObject *operator->() const { return object; }
};

// Creates an object of a registered extension class, holding the first reference.
std::unique_ptr<HostRef> create(const std::string &p_class);
// Calls a registered method through its variant call.
Variant call(const std::string &p_class, Object *p_object, const std::string &p_method,
			 const std::vector<Variant> &p_args, int *r_error = nullptr);
// Calls a registered method through its pointer call with raw argument pointers.
void ptrcall(const std::string &p_class, Object *p_object, const std::string &p_method,
			 const std::vector<const void *> &p_args, void *r_ret);

// Runs the deferred calls queued so far, as the main loop's flush would.
int flush_deferred();
std::vector<EmittedSignal> take_signals();

} // namespace fake_host
