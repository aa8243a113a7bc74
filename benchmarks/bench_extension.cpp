// Native extension calls: a method of the C test extension's class through the
// pointer-call path against a direct call of a C function through a function
// pointer (the floor of any call across a library boundary), and a call by
// name through the interface function variant_call against Object::callp.
//
// Ratios are printed at the end (see bench_ratio.h).

#include "benchmarks/bench_ratio.h"

#include "core/extension/zvextension_manager.h"
#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/os/thread.h"
#include "core/register_core_types.h"

extern "C" uint8_t zv_test_extension_init(ZVExtensionInterfaceGetProcAddress, void *, ZVExtensionInitialization *);

namespace bench_extension_local {

using bench::add_benchmark;

struct PlainCounter {
	int64_t value = 0;
};

extern "C" void bench_extension_plain_add(void *p_instance, const void *const *p_args, void *r_ret) {
	PlainCounter *counter = static_cast<PlainCounter *>(p_instance);
	counter->value += *static_cast<const int64_t *>(p_args[0]);
	*static_cast<int64_t *>(r_ret) = counter->value;
}

void (*volatile plain_add)(void *, const void *const *, void *) = &bench_extension_plain_add;

Object *counter = nullptr;

void ptrcall_engine(benchmark::State &p_state) {
	MethodBind *bind = ClassDB::get_method("TestCounter", "add");
	const int64_t one = 1;
	const void *args[1] = {&one};
	int64_t result = 0;
	for (auto _ : p_state) {
		bind->ptrcall(counter, args, &result);
		benchmark::DoNotOptimize(result);
	}
}

void ptrcall_c_pointer(benchmark::State &p_state) {
	PlainCounter plain;
	const int64_t one = 1;
	const void *args[1] = {&one};
	int64_t result = 0;
	for (auto _ : p_state) {
		plain_add(&plain, args, &result);
		benchmark::DoNotOptimize(result);
	}
}

void variant_call_engine(benchmark::State &p_state) {
	typedef void (*VariantCall)(void *, const void *, const void *const *, int64_t, void *, ZVExtensionCallError *);
	const VariantCall variant_call = reinterpret_cast<VariantCall>(ZVExtension::get_interface_function("variant_call"));
	Variant self(counter);
	const StringName method("add");
	const Variant one(1);
	const Variant *args[1] = {&one};
	for (auto _ : p_state) {
		alignas(Variant) uint8_t result[sizeof(Variant)];
		ZVExtensionCallError error;
		variant_call(&self, &method, reinterpret_cast<const void *const *>(args), 1, result, &error);
		reinterpret_cast<Variant *>(result)->~Variant();
	}
}

void variant_call_object_call(benchmark::State &p_state) {
	const StringName method("add");
	const Variant one(1);
	const Variant *args[1] = {&one};
	for (auto _ : p_state) {
		Callable::CallError error;
		benchmark::DoNotOptimize(counter->callp(method, args, 1, error));
	}
}

void register_all() {
	bench::use_core_types();
	Thread::make_main_thread();
	ZVExtension::register_interface_functions();
	const ZVExtensionInitializationFunction entry = &zv_test_extension_init;
	ZVExtensionManager *manager = ZVExtensionManager::get_singleton();
	manager->load_extension_from_function("libzorva://bench", &entry);
	for (int level = 0; level <= ZVExtension::INITIALIZATION_LEVEL_SCENE; level++) {
		manager->initialize_extensions(ZVExtension::InitializationLevel(level));
	}
	// Lives for the whole program.
	counter = ClassDB::instantiate("TestCounter");
	add_benchmark({"ExtensionCall", "ptrcall", "engine"}, ptrcall_engine);
	add_benchmark({"ExtensionCall", "ptrcall", "c_pointer"}, ptrcall_c_pointer);
	add_benchmark({"ExtensionCall", "by_name", "engine"}, variant_call_engine);
	add_benchmark({"ExtensionCall", "by_name", "object_call"}, variant_call_object_call);
}

} // namespace bench_extension_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_extension_local::register_all);
}
