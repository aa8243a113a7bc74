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
// - walk: the floor the value tree itself sets for any writer. Ours visits
//   every entry of every dictionary in entry order and reads every key's text
//   and every leaf, writing nothing; its throughput counts the notation text,
//   as the write row does. RapidJSON is its whole write, as in the write pair.
//   The walk ratio bounds from below the write ratio of any writer reading
//   this tree; a writer's own text also passes through the cache, where it
//   pushes the tree out.
// - parse: the written text back into a value tree. Ours through
//   VariantParser::read_value from a string stream, RapidJSON through
//   rapidjson::Document::Parse. Both are checked to read back the document
//   before the run.
// - build: the floor the value tree itself sets for any parser. Ours builds and
//   frees the very tree read_value returns (the same containers, insertions,
//   string blocks and shared strings) from steps prepared before the run, with
//   no text to scan, and is checked to build the document before the run; its
//   throughput counts the notation text, as the parse row does. RapidJSON is
//   its whole parse, as in the parse pair. The build ratio is the best parse
//   ratio a parser returning this tree can reach.
// - parse, rapidjson_scan: RapidJSON's reader over the same text with a handler
//   that keeps nothing, so its time is scanning alone. The build time plus this
//   scan time bounds from below what a parser returning our tree and scanning as
//   fast as RapidJSON would take.
// - free: ours alone, freeing the value read_value returned, the parse itself
//   untimed; the share of the parse row spent after reading. RapidJSON frees
//   its tree by whole pool chunks, too fast to time against an untimed parse.
//   At many records freeing costs more per record than at few while reading
//   does not: the tree's blocks are spread over the heap, and by the time they
//   are freed the tree and the text read have pushed them out of the cache.
// - write and parse, rapidjson_u32: RapidJSON with our text's width, code
//   points of 4 bytes both in its tree's strings and in the text it writes or
//   reads (its UTF-32 encoding), on the same JSON. Our notation text is a String
//   of 4-byte code points, four times the bytes of the UTF-8 JSON; this pair
//   shows what that width alone costs the reference.

#include "benchmarks/bench_ratio.h"

#include "core/register_core_types.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

using bench::add_benchmark;
using bench::keep;

constexpr int RECORD_COUNTS[] = {200, 5000};

// A value tree as the steps that build it, in the order the parser builds it:
// a container step is followed by its entries (key, then value) or elements.
struct TreeSteps {
	enum Kind : uint8_t {
		DICTIONARY,
		ARRAY,
		// A String made from `count` code points of `chars`; kept in slot `slot`
		// when a later step shares its block (-1 otherwise).
		NEW_STRING,
		// The String kept in slot `slot`.
		SHARED_STRING,
		// The next value of `plain`, which holds no block of its own.
		PLAIN,
	};
	struct Step {
		Kind kind;
		int count;
		int slot;
	};
	LocalVector<Step> steps;
	LocalVector<char32_t> chars;
	LocalVector<Variant> plain;
	int slots = 0;
};

using Utf32 = rapidjson::UTF32<char32_t>;
using Utf32Document = rapidjson::GenericDocument<Utf32>;
using Utf32Buffer = rapidjson::GenericStringBuffer<Utf32>;
using Utf32Writer = rapidjson::Writer<Utf32Buffer, Utf32, Utf32>;

struct Document {
	Variant value;
	String text;
	rapidjson::Document json;
	std::string json_text;
	// The same JSON text as 4-byte code points, and the tree read from it.
	std::u32string json_text_u32;
	Utf32Document json_u32;
	TreeSteps tree;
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

// Records the steps that rebuild p_value. Strings are told apart by their
// blocks: one block met twice is one String shared, as the parser shares it.
class TreeRecorder {
	TreeSteps &tree;
	std::unordered_map<const char32_t *, int> uses;
	std::unordered_map<const char32_t *, int> slots;

	void count_uses(const Variant &p_value) {
		if (p_value.get_type() == Variant::STRING) {
			uses[String(p_value).ptr()]++;
		} else if (p_value.get_type() == Variant::ARRAY) {
			for (const Variant &element : Array(p_value)) {
				count_uses(element);
			}
		} else if (p_value.get_type() == Variant::DICTIONARY) {
			const Dictionary dictionary = p_value;
			for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
				count_uses(*key);
				count_uses(dictionary.get_valid(*key));
			}
		}
	}

	void record_string(const String &p_string) {
		if (p_string.is_empty()) {
			tree.steps.push_back({TreeSteps::PLAIN, 0, -1});
			tree.plain.push_back(p_string);
			return;
		}
		const auto kept = slots.find(p_string.ptr());
		if (kept != slots.end()) {
			tree.steps.push_back({TreeSteps::SHARED_STRING, 0, kept->second});
			return;
		}
		int slot = -1;
		if (uses[p_string.ptr()] > 1) {
			slot = tree.slots++;
			slots[p_string.ptr()] = slot;
		}
		tree.steps.push_back({TreeSteps::NEW_STRING, p_string.length(), slot});
		for (int i = 0; i < p_string.length(); i++) {
			tree.chars.push_back(p_string[i]);
		}
	}

	void record(const Variant &p_value) {
		switch (p_value.get_type()) {
			case Variant::STRING:
				record_string(p_value);
				return;
			case Variant::ARRAY: {
				const Array array = p_value;
				tree.steps.push_back({TreeSteps::ARRAY, array.size(), -1});
				for (const Variant &element : array) {
					record(element);
				}
				return;
			}
			case Variant::DICTIONARY: {
				const Dictionary dictionary = p_value;
				tree.steps.push_back({TreeSteps::DICTIONARY, dictionary.size(), -1});
				for (const Variant *key = dictionary.next(); key; key = dictionary.next(key)) {
					record(*key);
					record(dictionary.get_valid(*key));
				}
				return;
			}
			case Variant::INT:
			case Variant::FLOAT:
			case Variant::VECTOR2:
			case Variant::VECTOR3:
				tree.steps.push_back({TreeSteps::PLAIN, 0, -1});
				tree.plain.push_back(p_value);
				return;
			default:
				print_error("The document holds a value the tree steps do not cover.");
				std::abort();
		}
	}

public:
	TreeRecorder(TreeSteps &r_tree, const Variant &p_value) : tree(r_tree) {
		count_uses(p_value);
		record(p_value);
	}
};

// Builds the tree of a TreeSteps, taking each container and string step the
// way the parser does: entries inserted in order into a dictionary reserved
// for their count, elements stored into an array sized once, strings copied
// into blocks of their own.
class TreeBuilder {
	const TreeSteps &tree;
	uint32_t step = 0;
	uint32_t chars = 0;
	uint32_t plain = 0;
	LocalVector<String> kept;

public:
	explicit TreeBuilder(const TreeSteps &p_tree) : tree(p_tree) { kept.resize(uint32_t(p_tree.slots)); }

	Variant build() {
		const TreeSteps::Step &current = tree.steps[step++];
		switch (current.kind) {
			case TreeSteps::DICTIONARY: {
				Dictionary dictionary;
				dictionary.reserve(current.count);
				for (int i = 0; i < current.count; i++) {
					Variant key = build();
					Variant value = build();
					dictionary[std::move(key)] = std::move(value);
				}
				return dictionary;
			}
			case TreeSteps::ARRAY: {
				Array array;
				array.resize(current.count);
				for (int i = 0; i < current.count; i++) {
					array[i] = build();
				}
				return array;
			}
			case TreeSteps::NEW_STRING: {
				String string;
				string.append_span(Span<char32_t>(tree.chars.ptr() + chars, current.count));
				chars += uint32_t(current.count);
				if (current.slot >= 0) {
					kept[current.slot] = string;
				}
				return string;
			}
			case TreeSteps::SHARED_STRING:
				return kept[current.slot];
			default:
				return tree.plain[plain++];
		}
	}
};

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

	const String json_text = String::from_utf8(document.json_text.c_str(), int(document.json_text.size()));
	document.json_text_u32.assign(json_text.ptr(), size_t(json_text.length()));
	Utf32Buffer buffer_u32;
	Utf32Writer writer_u32(buffer_u32);

	// Both of RapidJSON's trees come from its default parse, so they write the same text.
	rapidjson::Document check;
	rapidjson::StringBuffer rewritten;
	rapidjson::Writer<rapidjson::StringBuffer> rewriter(rewritten);
	if (!parse_notation(document.text).hash_compare(document.value) ||
		check.Parse(document.json_text.c_str()).HasParseError() ||
		document.json_u32.Parse(document.json_text_u32.c_str()).HasParseError() || !check.Accept(rewriter) ||
		!document.json_u32.Accept(writer_u32) ||
		String::from_utf8(rewritten.GetString(), int(rewritten.GetSize())) != String(buffer_u32.GetString())) {
		print_error("The written texts do not read back as the document.");
		std::abort();
	}
	TreeRecorder(document.tree, parse_notation(document.text));
	if (!TreeBuilder(document.tree).build().hash_compare(document.value)) {
		print_error("The tree steps do not build the document.");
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

// Reads what the writer reads of a value tree and writes nothing: every entry
// of every dictionary in entry order, every element, the code points of every
// key and string and every number, summed so that no read is dropped.
class TreeWalk {
	uint64_t sum = 0;

	void read_text(const String &p_text) {
		for (const char32_t *c = p_text.ptr(); *c; c++) {
			sum += *c;
		}
	}

	static bool read_entry(void *p_walk, const Variant &p_key, const Variant &p_value) {
		TreeWalk &walk = *static_cast<TreeWalk *>(p_walk);
		walk.read(p_key);
		walk.read(p_value);
		return true;
	}

	void read(const Variant &p_value) {
		switch (p_value.get_type()) {
			case Variant::STRING:
				read_text(VariantInternal::get<String>(p_value));
				return;
			case Variant::INT:
				sum += uint64_t(VariantInternal::get<int64_t>(p_value));
				return;
			case Variant::FLOAT:
				sum += uint64_t(int64_t(VariantInternal::get<double>(p_value)));
				return;
			case Variant::VECTOR2: {
				const Vector2 &v = VariantInternal::get<Vector2>(p_value);
				sum += uint64_t(int64_t(v.x + v.y));
				return;
			}
			case Variant::VECTOR3: {
				const Vector3 &v = VariantInternal::get<Vector3>(p_value);
				sum += uint64_t(int64_t(v.x + v.y + v.z));
				return;
			}
			case Variant::ARRAY:
				for (const Variant &element : VariantInternal::get<Array>(p_value)) {
					read(element);
				}
				return;
			case Variant::DICTIONARY:
				VariantInternal::get<Dictionary>(p_value).visit_entries(read_entry, this);
				return;
			default:
				return;
		}
	}

public:
	static uint64_t walk(const Variant &p_value) {
		TreeWalk walk;
		walk.read(p_value);
		return walk.sum;
	}
};

void write_rapidjson(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		p_document.json.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

void write_rapidjson_u32(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		Utf32Buffer buffer;
		Utf32Writer writer(buffer);
		p_document.json_u32.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

void walk_engine(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(TreeWalk::walk(p_document.value));
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.text.length()));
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

void parse_rapidjson_u32(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		Utf32Document json;
		json.Parse(p_document.json_text_u32.c_str());
		benchmark::DoNotOptimize(&json);
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

// RapidJSON's reader with a handler that keeps nothing: the cost of scanning
// the text alone, which a parser pays on top of building its tree.
void scan_rapidjson(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		rapidjson::Reader reader;
		rapidjson::BaseReaderHandler<> handler;
		rapidjson::StringStream stream(p_document.json_text.c_str());
		if (reader.Parse(stream, handler).IsError()) {
			p_state.SkipWithError("the text does not scan");
			return;
		}
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.json_text.size()));
}

void free_engine(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		p_state.PauseTiming();
		Variant value = parse_notation(p_document.text);
		benchmark::DoNotOptimize(&value);
		p_state.ResumeTiming();
		value = Variant();
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.text.length()));
}

void build_engine(benchmark::State &p_state, const Document &p_document) {
	for (auto _ : p_state) {
		const Variant value = TreeBuilder(p_document.tree).build();
		benchmark::DoNotOptimize(&value);
	}
	p_state.SetBytesProcessed(p_state.iterations() * int64_t(p_document.text.length()));
}

void register_all() {
	bench::use_core_types();
	for (const int records : RECORD_COUNTS) {
		const Document &document = keep(make_document(records));
		const std::string count = std::to_string(records);
		add_benchmark({"notation", "write", "engine", count}, write_engine, std::cref(document));
		add_benchmark({"notation", "write", "rapidjson", count}, write_rapidjson, std::cref(document));
		add_benchmark({"notation", "write", "rapidjson_u32", count}, write_rapidjson_u32, std::cref(document));
		add_benchmark({"notation", "walk", "engine", count}, walk_engine, std::cref(document));
		add_benchmark({"notation", "walk", "rapidjson", count}, write_rapidjson, std::cref(document));
		add_benchmark({"notation", "parse", "engine", count}, parse_engine, std::cref(document));
		add_benchmark({"notation", "parse", "rapidjson", count}, parse_rapidjson, std::cref(document));
		add_benchmark({"notation", "parse", "rapidjson_scan", count}, scan_rapidjson, std::cref(document));
		add_benchmark({"notation", "parse", "rapidjson_u32", count}, parse_rapidjson_u32, std::cref(document));
		add_benchmark({"notation", "build", "engine", count}, build_engine, std::cref(document));
		add_benchmark({"notation", "build", "rapidjson", count}, parse_rapidjson, std::cref(document));
		add_benchmark({"notation", "free", "engine", count}, free_engine, std::cref(document));
	}
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
