// A call of an extension language's virtual through the extension virtual
// dispatch (the library's implementation found once, then called directly or
// through the class's call hook) against a plain C++ virtual call doing the same.

#include "benchmarks/bench_ratio.h"
#include "core/extension/object_zvextension.h"
#include "core/object/script_language_extension.h"
#include "core/register_core_types.h"

// The same answer as a language written in C++, in a unit the caller cannot
// see into: outside an anonymous namespace and never inlined, so that the call
// stays a call through the table of virtuals (inside an anonymous namespace the
// compiler proved the one override and folded the whole loop away).
namespace bench_script_dispatch_local {

class BenchNativeLanguage {
public:
	__attribute__((noinline)) virtual bool can_inherit_from_file() const;
	virtual ~BenchNativeLanguage() = default;
};

bool BenchNativeLanguage::can_inherit_from_file() const {
	return true;
}

} // namespace bench_script_dispatch_local

namespace {

using bench_script_dispatch_local::BenchNativeLanguage;

using bench::add_benchmark;

void answer_true(ZVExtensionInstancePtr, const void *const *, void *r_ret) {
	*static_cast<uint8_t *>(r_ret) = 1;
}

ZVExtensionClassCallVirtual find_answer(void *, const void *, uint32_t) {
	return &answer_true;
}

void *find_answer_data(void *, const void *, uint32_t) {
	return reinterpret_cast<void *>(&answer_true);
}

void call_through_hook(ZVExtensionInstancePtr p_instance, const void *, void *p_data, const void *const *p_args,
					   void *r_ret) {
	reinterpret_cast<ZVExtensionClassCallVirtual>(p_data)(p_instance, p_args, r_ret);
}

void call_extension(benchmark::State &p_state, ScriptLanguage *p_language) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(p_language->can_inherit_from_file());
	}
}

void call_virtual(benchmark::State &p_state, BenchNativeLanguage *p_language) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(p_language);
		benchmark::DoNotOptimize(p_language->can_inherit_from_file());
	}
}

ScriptLanguageExtension *language_with(ObjectZVExtension *p_record) {
	ScriptLanguageExtension *language = memnew(ScriptLanguageExtension);
	language->_set_extension(p_record, nullptr);
	return language;
}

void register_all() {
	bench::use_core_types();
	// The records and languages live for the whole program.
	ObjectZVExtension *direct = memnew(ObjectZVExtension);
	direct->get_virtual2 = &find_answer;
	ObjectZVExtension *hooked = memnew(ObjectZVExtension);
	hooked->get_virtual_call_data2 = &find_answer_data;
	hooked->call_virtual_with_data = &call_through_hook;
	BenchNativeLanguage *native = new BenchNativeLanguage;

	add_benchmark({"ScriptVirtual", "direct", "engine"}, call_extension, language_with(direct));
	add_benchmark({"ScriptVirtual", "direct", "cpp_virtual"}, call_virtual, native);
	add_benchmark({"ScriptVirtual", "call_hook", "engine"}, call_extension, language_with(hooked));
	add_benchmark({"ScriptVirtual", "call_hook", "cpp_virtual"}, call_virtual, native);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
