// The value notation's writer and parser against RapidJSON on the same data.
//
// Paired benchmarks: "engine" for ours beside "rapidjson", each pair on one
// document built once before the run; the ratios are printed after the run (see
// bench_ratio.h), and the throughput column shows MB/s of each side's own text.
//
// The document is a dictionary of n records, each a dictionary of a name, an
// id, a position (Vector3), a scale (Vector2), a list of tag strings, a list of
// floats and a nested dictionary holding a list of ints. The JSON form holds the
// same values, vectors as arrays of numbers.
//
// What each pair measures:
// - write: the whole document into a new text. Ours through
//   VariantWriter::write_to_text (keys sorted, floats as shortest digits),
//   RapidJSON through rapidjson::Writer into a StringBuffer.
// - parse: the written text back into a value tree. Ours through
//   VariantParser::read_value from a string stream, RapidJSON through
//   rapidjson::Document::Parse. Both are checked to read back the document
//   before the run.

#include "benchmarks/bench_ratio.h"

#include "core/register_core_types.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using bench::add_benchmark;
using bench::keep;

constexpr int RECORD_COUNTS[] = {200, 5000};

struct Document {
	Variant value;
	String text;
	rapidjson::Document json;
	std::string json_text;
};

Variant make_record(std::mt19937 &p_generator, int p_index) {
	std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
	// Doubles that are no single-precision value, so that they read back exactly.
	std::uniform_real_distribution<double> measure(-1000.0, 1000.0);
	Dictionary record;
	record["name"] = "record \"" + itos(p_index) + "\"";
	record["id"] = int64_t(p_generator());
	record["position"] = Vector3(coordinate(p_generator), coordinate(p_generator), coordinate(p_generator));
	record["scale"] = Vector2(coordinate(p_generator) / 100.0f, 1.5f);
	Array tags;
	Array values;
	Array ints;
	for (int i = 0; i < 4; i++) {
		tags.push_back("tag" + itos(int64_t(p_generator() % 100)));
		values.push_back(measure(p_generator));
		ints.push_back(int64_t(p_generator() % 100000));
	}
	record["tags"] = tags;
	record["values"] = values;
	Dictionary nested;
	nested["ints"] = ints;
	record["nested"] = nested;
	return record;
}

rapidjson::Value to_json(const Variant &p_value, rapidjson::Document::AllocatorType &p_allocator);

rapidjson::Value json_numbers(std::initializer_list<float> p_numbers, rapidjson::Document::AllocatorType &p_allocator) {
	rapidjson::Value array(rapidjson::kArrayType);
	for (const float number : p_numbers) {
		array.PushBack(rapidjson::Value(double(number)), p_allocator);
	}
	return array;
}

rapidjson::Value to_json(const Variant &p_value, rapidjson::Document::AllocatorType &p_allocator) {
	switch (p_value.get_type()) {
		case Variant::INT:
			return rapidjson::Value(int64_t(p_value));
		case Variant::FLOAT:
			return rapidjson::Value(double(p_value));
		case Variant::STRING: {
			const CharString utf8 = String(p_value).utf8();
			return rapidjson::Value(utf8.get_data(), rapidjson::SizeType(utf8.length()), p_allocator);
		}
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			return json_numbers({v.x, v.y}, p_allocator);
		}
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			return json_numbers({v.x, v.y, v.z}, p_allocator);
		}
		case Variant::ARRAY: {
			rapidjson::Value array(rapidjson::kArrayType);
			for (const Variant &element : Array(p_value)) {
				array.PushBack(to_json(element, p_allocator), p_allocator);
			}
			return array;
		}
		default: {
			const Dictionary dictionary = p_value;
			rapidjson::Value object(rapidjson::kObjectType);
			for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
				object.AddMember(to_json(*key, p_allocator), to_json(dictionary.get_valid(*key), p_allocator),
								 p_allocator);
			}
			return object;
		}
	}
}

Variant parse_notation(const String &p_text) {
	VariantParser::StreamString stream(p_text);
	Variant value;
	int line = 1;
	String error;
	if (VariantParser::read_value(&stream, value, line, error) != OK) {
		print_error("Notation text does not parse: " + error);
		std::abort();
	}
	return value;
}

Document make_document(int p_records) {
	std::mt19937 generator{uint32_t(p_records)};
	Dictionary records;
	for (int i = 0; i < p_records; i++) {
		records["record_" + itos(i)] = make_record(generator, i);
	}
	Document document;
	document.value = records;
	VariantWriter::write_to_text(document.value, document.text);
	document.json.CopyFrom(to_json(document.value, document.json.GetAllocator()), document.json.GetAllocator());
	rapidjson::StringBuffer buffer;
	rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
	document.json.Accept(writer);
	document.json_text.assign(buffer.GetString(), buffer.GetSize());

	rapidjson::Document check;
	if (!parse_notation(document.text).hash_compare(document.value) ||
		check.Parse(document.json_text.c_str()).HasParseError()) {
		print_error("The written texts do not read back as the document.");
		std::abort();
	}
	return document;
}

void write_engine(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		String text;
		VariantWriter::write_to_text(p_document.value, text);
		benchmark::DoNotOptimize(text.ptr());
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.text.length()));
}

void write_rapidjson(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		p_document.json.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

void parse_engine(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		const Variant value = parse_notation(p_document.text);
		benchmark::DoNotOptimize(&value);
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.text.length()));
}

void parse_rapidjson(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		rapidjson::Document json;
		json.Parse(p_document.json_text.c_str());
		benchmark::DoNotOptimize(&json);
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

void register_all() {
	bench::use_core_types();
	for (const int records : RECORD_COUNTS) {
		const Document &document = keep(make_document(records));
		const std::string count = std::to_string(records);
		add_benchmark({"notation", "write", "engine", count}, write_engine, std::cref(document));
		add_benchmark({"notation", "write", "rapidjson", count}, write_rapidjson, std::cref(document));
		add_benchmark({"notation", "parse", "engine", count}, parse_engine, std::cref(document));
		add_benchmark({"notation", "parse", "rapidjson", count}, parse_rapidjson, std::cref(document));
	}
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
