// String parsing, case and search against the libraries that do the same job.
//
// Paired benchmarks as in bench_core: "engine" for ours beside a reference on
// the same input built once before the run; the ratios are printed after the
// run (see bench_ratio.h). Each side starts from its own native form of the
// text: UTF-32 Strings for ours, bytes for the C library and fast_float, UTF-16
// for ICU.
//
// What each pair measures:
// - built_in_strtod: 1000 decimal texts (shortest round-trip forms across magnitudes,
//   short decimals, whole values) read as doubles: built_in_strtod against the
//   C library's strtod and fast_float::from_chars. All three must agree bit for
//   bit before the run.
// - shortest_digits: the same 1000 values, sign dropped and zeros left out,
//   turned into the digits that read back to them: grisu2_digits against
//   std::to_chars' shortest round-trip form. Ours must read back exactly before
//   the run.
// - nocasecmp: 1000 word pairs that differ only in case, so every comparison
//   runs to the end: String::nocasecmp_to against ICU's u_strcasecmp (default
//   case folding). Both must find every pair equal.
// - to_upper / to_lower: a text mapped into a new one, ours into a new String,
//   ICU's u_strToUpper / u_strToLower (root locale) into a new buffer of the
//   largest size case mapping can need. Both must give the same text.
// - find: the position of a needle placed at the end of a text made of
//   repetitions of a sentence the needle shares all but its last character
//   with, String::find against std::u32string_view::find on the same code points.

#include "benchmarks/bench_ratio.h"

#include "core/string/grisu2.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"

#include <benchmark/benchmark.h>
#include <fast_float/fast_float.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int SIZES[] = {1000, 100000};
constexpr int NUMBER_COUNT = 1000;
constexpr int WORD_COUNT = 1000;

// Conversions between the engine's and ICU's forms.

std::u16string to_utf16(const String &p_text) {
	const Char16String units = p_text.utf16();
	return std::u16string(units.get_data(), size_t(units.length()));
}

String from_utf16(const std::u16string &p_text) {
	return String::from_utf16(p_text.data(), int(p_text.size()));
}

// Numbers.

struct Numbers {
	std::vector<String> strings;
	std::vector<std::string> texts;
	std::vector<double> values;
};

std::string number_text(std::mt19937_64 &p_generator, int p_index) {
	std::uniform_real_distribution<double> mantissa(1.0, 10.0);
	std::uniform_int_distribution<int> exponent(-12, 12);
	double value = 0.0;
	switch (p_index % 3) {
		case 0: // Full precision across magnitudes.
			value = mantissa(p_generator) * std::pow(10.0, exponent(p_generator));
			break;
		case 1: // Short decimals, as typed into a scene.
			value = double(int(p_generator() % 200000) - 100000) / 100.0;
			break;
		default: // Whole values.
			value = double(p_generator() % 5000);
			break;
	}
	char text[32];
	const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
	return std::string(text, result.ptr);
}

Numbers make_numbers() {
	std::mt19937_64 generator(777);
	Numbers numbers;
	for (int i = 0; i < NUMBER_COUNT; i++) {
		numbers.texts.push_back(number_text(generator, i));
		numbers.strings.push_back(String(numbers.texts.back().c_str()));
		numbers.values.push_back(std::strtod(numbers.texts.back().c_str(), nullptr));
	}
	return numbers;
}

double read_engine(const Numbers &p_numbers, size_t p_index) {
	return built_in_strtod(p_numbers.strings[p_index].ptr());
}

double read_strtod(const Numbers &p_numbers, size_t p_index) {
	return std::strtod(p_numbers.texts[p_index].c_str(), nullptr);
}

double read_fast_float(const Numbers &p_numbers, size_t p_index) {
	const std::string &text = p_numbers.texts[p_index];
	double value = 0.0;
	fast_float::from_chars(text.data(), text.data() + text.size(), value);
	return value;
}

template <double (*Read)(const Numbers &, size_t)>
void number_case(benchmark::State &p_state, const Numbers &p_numbers) {
	for (size_t i = 0; i < p_numbers.values.size(); i++) {
		const double value = Read(p_numbers, i);
		if (std::memcmp(&value, &p_numbers.values[i], sizeof(value)) != 0) {
			p_state.SkipWithError(("misread " + p_numbers.texts[i]).c_str());
			return;
		}
	}
	for (auto _ : p_state) {
		for (size_t i = 0; i < p_numbers.values.size(); i++) {
			benchmark::DoNotOptimize(Read(p_numbers, i));
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_numbers.values.size()));
}

// Shortest digits.

std::vector<double> positive_values(const Numbers &p_numbers) {
	std::vector<double> values;
	for (const double value : p_numbers.values) {
		if (value != 0.0) {
			values.push_back(std::fabs(value));
		}
	}
	return values;
}

bool engine_digits_read_back(double p_value) {
	char digits[GRISU2_MAX_DIGITS];
	int exponent = 0;
	const int count = grisu2_digits(p_value, digits, &exponent);
	const std::string text = std::string(digits, size_t(count)) + "e" + std::to_string(exponent);
	return std::strtod(text.c_str(), nullptr) == p_value;
}

void digits_engine(benchmark::State &p_state, const Numbers &p_numbers) {
	const std::vector<double> values = positive_values(p_numbers);
	for (const double value : values) {
		if (!engine_digits_read_back(value)) {
			p_state.SkipWithError(("digits do not read back to " + std::to_string(value)).c_str());
			return;
		}
	}
	char digits[GRISU2_MAX_DIGITS];
	for (auto _ : p_state) {
		for (const double value : values) {
			int exponent = 0;
			benchmark::DoNotOptimize(grisu2_digits(value, digits, &exponent));
			benchmark::DoNotOptimize(exponent);
			benchmark::ClobberMemory();
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(values.size()));
}

void digits_to_chars(benchmark::State &p_state, const Numbers &p_numbers) {
	const std::vector<double> values = positive_values(p_numbers);
	char text[32];
	for (auto _ : p_state) {
		for (const double value : values) {
			benchmark::DoNotOptimize(std::to_chars(text, text + sizeof(text), value).ptr);
			benchmark::ClobberMemory();
		}
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(values.size()));
}

// Case-insensitive comparison.

struct WordPairs {
	std::vector<String> firsts;
	std::vector<String> seconds;
	std::vector<std::u16string> firsts_utf16;
	std::vector<std::u16string> seconds_utf16;
};

constexpr const char *ASCII_WORDS[] = {"Position",		  "velocity", "Collision_Layer", "health", "material_override",
									   "AnimationPlayer", "visible",  "modulate",		 "Script", "texture_filter"};
// Words whose simple case mappings and default case folding agree.
constexpr const char *MIXED_WORDS[] = {"Начать", "игру", "Έναρξη", "παιχνιδιού", "Élan",
									   "Ärger",	 "Łódź", "Ωμέγα",  "Ελλάδα",	 "Москва"};

WordPairs make_word_pairs(bool p_mixed) {
	WordPairs pairs;
	for (int i = 0; i < WORD_COUNT; i++) {
		const char *word = p_mixed ? MIXED_WORDS[i % std::size(MIXED_WORDS)] : ASCII_WORDS[i % std::size(ASCII_WORDS)];
		const String first = String::from_utf8(word) + String::num_int64(i);
		pairs.firsts.push_back(first);
		pairs.seconds.push_back(first.to_upper());
		pairs.firsts_utf16.push_back(to_utf16(pairs.firsts.back()));
		pairs.seconds_utf16.push_back(to_utf16(pairs.seconds.back()));
	}
	return pairs;
}

void nocasecmp_engine(benchmark::State &p_state, const WordPairs &p_pairs) {
	int different = 0;
	for (auto _ : p_state) {
		different = 0;
		for (size_t i = 0; i < p_pairs.firsts.size(); i++) {
			different += p_pairs.firsts[i].nocasecmp_to(p_pairs.seconds[i]) != 0;
		}
		benchmark::DoNotOptimize(different);
	}
	if (different != 0) {
		p_state.SkipWithError("pairs differing only in case compared unequal");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_pairs.firsts.size()));
}

void nocasecmp_icu(benchmark::State &p_state, const WordPairs &p_pairs) {
	int different = 0;
	for (auto _ : p_state) {
		different = 0;
		for (size_t i = 0; i < p_pairs.firsts_utf16.size(); i++) {
			different += u_strcasecmp(p_pairs.firsts_utf16[i].c_str(), p_pairs.seconds_utf16[i].c_str(),
									  U_FOLD_CASE_DEFAULT) != 0;
		}
		benchmark::DoNotOptimize(different);
	}
	if (different != 0) {
		p_state.SkipWithError("pairs differing only in case compared unequal");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_pairs.firsts.size()));
}

// Texts for case mapping and search.

struct Text {
	String string;
	std::u16string utf16;
};

// The sample repeated to p_length code points.
Text make_text(const char *p_sample, int p_length) {
	const String sample = String::from_utf8(p_sample);
	String repeated;
	while (repeated.length() < p_length) {
		repeated += sample;
	}
	Text text;
	text.string = repeated.substr(0, p_length);
	text.utf16 = to_utf16(text.string);
	return text;
}

constexpr const char *ASCII_SAMPLE = "The quick brown fox jumps over the lazy dog while the player collects 42 coins. ";
// Text whose simple case mappings and ICU's full root-locale mappings agree.
constexpr const char *MIXED_SAMPLE = "Start Game. Начать Игру. Έναρξη Παιχνιδιού. Élan Vital, Łódź. ゲームを始める。"
									 "开始游戏。ابدأ اللعبة. 게임 시작. 🎮🏆 ";

template <bool Upper>
void case_engine(benchmark::State &p_state, const Text &p_text) {
	for (auto _ : p_state) {
		const String mapped = Upper ? p_text.string.to_upper() : p_text.string.to_lower();
		benchmark::DoNotOptimize(mapped.ptr());
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_text.string.length()));
}

template <bool Upper>
int32_t icu_map_case(const std::u16string &p_source, UChar *r_mapped, int32_t p_capacity, UErrorCode *r_status) {
	const int32_t length = int32_t(p_source.size());
	return Upper ? u_strToUpper(r_mapped, p_capacity, p_source.data(), length, "", r_status)
				 : u_strToLower(r_mapped, p_capacity, p_source.data(), length, "", r_status);
}

template <bool Upper>
void case_icu(benchmark::State &p_state, const Text &p_text) {
	// A code unit maps to at most three.
	const int32_t capacity = int32_t(p_text.utf16.size() * 3 + 1);
	UErrorCode status = U_ZERO_ERROR;
	std::u16string mapped(size_t(capacity), u'\0');
	mapped.resize(size_t(icu_map_case<Upper>(p_text.utf16, mapped.data(), capacity, &status)));
	const String expected = Upper ? p_text.string.to_upper() : p_text.string.to_lower();
	if (U_FAILURE(status) || from_utf16(mapped) != expected) {
		p_state.SkipWithError("ICU and the engine mapped the text differently");
		return;
	}
	for (auto _ : p_state) {
		const std::unique_ptr<UChar[]> buffer(new UChar[size_t(capacity)]);
		status = U_ZERO_ERROR;
		benchmark::DoNotOptimize(icu_map_case<Upper>(p_text.utf16, buffer.get(), capacity, &status));
		benchmark::DoNotOptimize(buffer.get());
		benchmark::ClobberMemory();
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_text.string.length()));
}

// Search.

struct Haystack {
	String text;
	String needle;
	int position = 0;
};

// The sample repeated, then the needle: the sample's first sentence with its
// last character changed.
Haystack make_haystack(const char *p_sample, int p_length) {
	const String sample = String::from_utf8(p_sample);
	Haystack haystack;
	haystack.needle = sample.substr(0, sample.find(".")) + "#";
	haystack.position = p_length - haystack.needle.length();
	haystack.text = make_text(p_sample, haystack.position).string + haystack.needle;
	return haystack;
}

void find_engine(benchmark::State &p_state, const Haystack &p_haystack) {
	int position = 0;
	for (auto _ : p_state) {
		position = p_haystack.text.find(p_haystack.needle);
		benchmark::DoNotOptimize(position);
	}
	if (position != p_haystack.position) {
		p_state.SkipWithError("the needle was not found at the end");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_haystack.text.length()));
}

void find_std(benchmark::State &p_state, const Haystack &p_haystack) {
	const std::u32string_view text(p_haystack.text.ptr(), size_t(p_haystack.text.length()));
	const std::u32string_view needle(p_haystack.needle.ptr(), size_t(p_haystack.needle.length()));
	size_t position = 0;
	for (auto _ : p_state) {
		position = text.find(needle);
		benchmark::DoNotOptimize(position);
	}
	if (position != size_t(p_haystack.position)) {
		p_state.SkipWithError("the needle was not found at the end");
	}
	p_state.SetItemsProcessed(p_state.iterations() * int64_t(p_haystack.text.length()));
}

// Registration.

void register_texts(int p_length) {
	const std::string count = std::to_string(p_length);
	for (const bool mixed : {false, true}) {
		const char *sample = mixed ? MIXED_SAMPLE : ASCII_SAMPLE;
		const char *kind = mixed ? "mixed" : "ascii";
		const Text &text = bench::keep(make_text(sample, p_length));
		bench::add_benchmark({"to_upper", kind, "engine", count}, case_engine<true>, std::cref(text));
		bench::add_benchmark({"to_upper", kind, "icu", count}, case_icu<true>, std::cref(text));
		bench::add_benchmark({"to_lower", kind, "engine", count}, case_engine<false>, std::cref(text));
		bench::add_benchmark({"to_lower", kind, "icu", count}, case_icu<false>, std::cref(text));
		const Haystack &haystack = bench::keep(make_haystack(sample, p_length));
		bench::add_benchmark({"find", kind, "engine", count}, find_engine, std::cref(haystack));
		bench::add_benchmark({"find", kind, "std", count}, find_std, std::cref(haystack));
	}
}

void register_all() {
	const Numbers &numbers = bench::keep(make_numbers());
	const std::string number_count = std::to_string(NUMBER_COUNT);
	bench::add_benchmark({"built_in_strtod", "engine", number_count}, number_case<read_engine>, std::cref(numbers));
	bench::add_benchmark({"built_in_strtod", "strtod", number_count}, number_case<read_strtod>, std::cref(numbers));
	bench::add_benchmark({"built_in_strtod", "fast_float", number_count}, number_case<read_fast_float>,
						 std::cref(numbers));
	bench::add_benchmark({"shortest_digits", "engine", number_count}, digits_engine, std::cref(numbers));
	bench::add_benchmark({"shortest_digits", "to_chars", number_count}, digits_to_chars, std::cref(numbers));
	const std::string word_count = std::to_string(WORD_COUNT);
	for (const bool mixed : {false, true}) {
		const WordPairs &pairs = bench::keep(make_word_pairs(mixed));
		const char *kind = mixed ? "mixed" : "ascii";
		bench::add_benchmark({"nocasecmp", kind, "engine", word_count}, nocasecmp_engine, std::cref(pairs));
		bench::add_benchmark({"nocasecmp", kind, "icu", word_count}, nocasecmp_icu, std::cref(pairs));
	}
	for (const int length : SIZES) {
		register_texts(length);
	}
}

} // namespace

int main(int argc, char **argv) {
	return bench::run(argc, argv, register_all);
}
