// JSON parse and stringify of one document, the engine's reader and writer
// against RapidJSON's DOM reader and writer on the same text.

#include "benchmarks/bench_ratio.h"

#include "core/io/json.h"
#include "core/register_core_types.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace {

// About 200 KiB: records with texts, numbers, booleans, nulls and nesting.
std::string make_document() {
	std::string text = "{\"records\":[";
	for (int i = 0; i < 1000; i++) {
		text += i ? "," : "";
		text += "{\"id\":" + std::to_string(i) + ",\"name\":\"record number " + std::to_string(i) +
				"\",\"score\":" + std::to_string(i * 0.37) + ",\"active\":" + (i % 2 ? "true" : "false") +
				",\"tags\":[\"alpha\",\"beta\",\"gamma\"],\"parent\":null,\"position\":{\"x\":" +
				std::to_string(i * 1.5) + ",\"y\":" + std::to_string(-i * 0.25) + "}}";
	}
	return text + "]}";
}

void parse_engine(benchmark::State &p_state, const std::string *p_text) {
	const String text = String::from_utf8(p_text->c_str());
	for (auto _ : p_state) {
		Ref<JSON> json;
		json.instantiate();
		benchmark::DoNotOptimize(json->parse(text));
	}
}

void parse_rapidjson(benchmark::State &p_state, const std::string *p_text) {
	for (auto _ : p_state) {
		rapidjson::Document document;
		document.Parse(p_text->c_str());
		benchmark::DoNotOptimize(document.HasParseError());
	}
}

void stringify_engine(benchmark::State &p_state, const std::string *p_text) {
	const Variant value = JSON::parse_string(String::from_utf8(p_text->c_str()));
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(JSON::stringify(value, "", false).length());
	}
}

void stringify_rapidjson(benchmark::State &p_state, const std::string *p_text) {
	rapidjson::Document document;
	document.Parse(p_text->c_str());
	for (auto _ : p_state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		document.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetSize());
	}
}

void register_all() {
	bench::use_core_types();
	const std::string &text = bench::keep(make_document());
	bench::add_benchmark({"json_parse", "engine", "200KiB"}, parse_engine, &text);
	bench::add_benchmark({"json_parse", "rapidjson", "200KiB"}, parse_rapidjson, &text);
	bench::add_benchmark({"json_stringify", "engine", "200KiB"}, stringify_engine, &text);
	bench::add_benchmark({"json_stringify", "rapidjson", "200KiB"}, stringify_rapidjson, &text);
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
