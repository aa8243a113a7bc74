// Translating 10^5 messages through the translation server with one loaded
// translation, against a std::unordered_map<std::string, std::string> look-up
// of the same messages.

#include "benchmarks/bench_ratio.h"

#include "core/register_core_types.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace bench_translation_local {

constexpr int MESSAGE_COUNT = 100000;

struct Catalogue {
	TranslationServer *server = nullptr;
	Vector<StringName> messages;
	std::vector<std::string> keys;
	std::unordered_map<std::string, std::string> map;
};

void translate_engine(benchmark::State &p_state, const Catalogue *p_catalogue) {
	for (auto _ : p_state) {
		for (const StringName &message : p_catalogue->messages) {
			benchmark::DoNotOptimize(p_catalogue->server->translate(message));
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MESSAGE_COUNT);
}

void translate_std(benchmark::State &p_state, const Catalogue *p_catalogue) {
	for (auto _ : p_state) {
		for (const std::string &key : p_catalogue->keys) {
			benchmark::DoNotOptimize(p_catalogue->map.find(key)->second);
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * MESSAGE_COUNT);
}

void register_all() {
	bench::use_core_types();
	auto *catalogue = new Catalogue;
	catalogue->server = memnew(TranslationServer);
	Ref<Translation> translation;
	translation.instantiate();
	translation->set_locale("de");
	for (int i = 0; i < MESSAGE_COUNT; i++) {
		const std::string source = "Message number " + std::to_string(i);
		const std::string text = "Nachricht Nummer " + std::to_string(i);
		translation->add_message(StringName(source.c_str()), StringName(text.c_str()));
		catalogue->messages.push_back(StringName(source.c_str()));
		catalogue->keys.push_back(source);
		catalogue->map[source] = text;
	}
	catalogue->server->add_translation(translation);
	catalogue->server->set_locale("de");
	// The server and its names go before the name table does.
	bench::fixtures.push_back(std::shared_ptr<void>(catalogue, [](void *p_catalogue) {
		Catalogue *owned = static_cast<Catalogue *>(p_catalogue);
		memdelete(owned->server);
		delete owned;
	}));
	bench::add_benchmark({"translate", "engine", "1e5"}, translate_engine, catalogue);
	bench::add_benchmark({"translate", "unordered_map", "1e5"}, translate_std, catalogue);
}

} // namespace bench_translation_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_translation_local::register_all);
}
