#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace test_strtod_local {

std::u32string widen(const std::string &p_text) {
	return std::u32string(p_text.begin(), p_text.end());
}

double read(const std::string &p_text) {
	return built_in_strtod(widen(p_text).c_str());
}

struct StrtodCase {
	const char32_t *text;
	double expected;
	int end; // offset of the end position
};

TEST(BuiltInStrtod, ReadsTheNumberAtTheStart) {
	const StrtodCase cases[] = {
			{U"  -12.5e1xyz", -125.0, 9},
			{U"+.5", 0.5, 3},
			{U"5.", 5.0, 2},
			{U".", 0.0, 0},
			{U"1.5e", 1.5, 3},
			{U"1.5e+", 1.5, 3},
			{U"2E-3", 0.002, 4},
			{U"\t\n7", 7.0, 3},
			{U"\r7", 0.0, 0},
			{U"1.2.3", 1.2, 3},
			{U"0x10", 0.0, 1},
			{U"1e511", INFINITY, 5},
			{U"1e400", INFINITY, 5},
			{U"1e-400", 0.0, 6},
			{U"0e400", 0.0, 5},
	};
	for (const StrtodCase &test : cases) {
		const char32_t *end = nullptr;
		EXPECT_EQ(built_in_strtod(test.text, &end), test.expected) << std::u32string(test.text).size();
		EXPECT_EQ(end - test.text, test.end);
	}
	const char32_t *end = nullptr;
	const char32_t minus[] = U"-";
	const double minus_zero = built_in_strtod(minus, &end);
	EXPECT_EQ(minus_zero, 0.0);
	EXPECT_TRUE(std::signbit(minus_zero));
	EXPECT_EQ(end, minus);
	// Digits past the 18th are ignored.
	EXPECT_EQ(built_in_strtod(U"12345678901234567890"), built_in_strtod(U"123456789012345678e2"));
	EXPECT_EQ(built_in_strtod(U"1.000000000000000000999"), 1.0);
}

TEST(BuiltInStrtod, ExponentTooHighWarnsAndClamps) {
	ErrorCapture capture;
	EXPECT_EQ(built_in_strtod(U"1e512"), INFINITY);
	EXPECT_EQ(built_in_strtod(U"1e-512"), 0.0);
	EXPECT_EQ(built_in_strtod(U"1e99999999999999999999"), INFINITY);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_EQ(errors[0].error, "Exponent too high");
	EXPECT_EQ(errors[0].type, ERROR_TYPE_WARNING);
}

// The extremes and long fractions the engine writes must read back exactly.
TEST(BuiltInStrtod, ReadsExtremesExactly) {
	const struct {
		const char *text;
		double expected;
	} cases[] = {
			{"5e-324", DBL_TRUE_MIN},
			{"4.9406564584124654e-324", DBL_TRUE_MIN},
			{"1e-323", 2 * DBL_TRUE_MIN},
			{"2.2250738585072014e-308", DBL_MIN},
			{"2.225073858507201e-308", std::bit_cast<double>(std::bit_cast<uint64_t>(DBL_MIN) - 1)},
			{"1.7976931348623157e308", DBL_MAX},
			{"1.7976931348623158e308", DBL_MAX},
			{"1.7976931348623159e308", INFINITY},
			{"2.4703282292062327e-324", 0.0},
			{"2.4703282292062328e-324", DBL_TRUE_MIN},
			{"0.1", 0.1},
			{"9007199254740993", 9007199254740992.0},
			{"9007199254740995", 9007199254740996.0},
			{"0.30000000000000004", 0.1 + 0.2},
			{"123456789012345678", 123456789012345678.0},
			{"-0.0", -0.0},
			// Leading zeros are not among the 18 digits used.
			{"0.00033493192527409216", 0.00033493192527409216},
			{"-0.012866180988443958", -0.012866180988443958},
			{"0.0000000000000000000000000000000000000001", 1e-40},
	};
	for (const auto &test : cases) {
		const double value = read(test.text);
		EXPECT_EQ(std::bit_cast<uint64_t>(value), std::bit_cast<uint64_t>(test.expected)) << test.text;
	}
}

// Forms at the edges of the grammar and of the 18 digits used, with the exact
// double and the end of what was read: words and hexadecimal are no numbers,
// a marker without exponent digits ends the number before it, and digits past
// the 18th count only toward the magnitude, wherever the point stands.
TEST(BuiltInStrtod, EdgeFormsGiveExactBitsAndEnd) {
	const struct {
		std::string text;
		uint64_t bits;
		int end;
	} cases[] = {
			{"inf", 0x0000000000000000, 0},
			{"-inf", 0x8000000000000000, 0},
			{"nan", 0x0000000000000000, 0},
			{"0x1p3", 0x0000000000000000, 1},
			{"+-1", 0x0000000000000000, 0},
			{".e5", 0x0000000000000000, 0},
			{"1E+05x", 0x40f86a0000000000, 5},
			{"1e+-2", 0x3ff0000000000000, 1},
			{"1ee2", 0x3ff0000000000000, 1},
			{"1.e3", 0x408f400000000000, 4},
			{"-.5e-3", 0xbf40624dd2f1a9fc, 6},
			{"1_000", 0x3ff0000000000000, 1},
			{"00000000000000000000001", 0x3ff0000000000000, 23},
			{"0000000000000000000000.1e1", 0x3ff0000000000000, 26},
			{"1234567890123456789.5e-3", 0x43118b54f22aeb03, 24},
			{"123456789012345678999999", 0x44ba249b1f10a06d, 24},
			{"0.123456789012345678999", 0x3fbf9add3746f65f, 23},
			{"999999999999999999999e-3", 0x43abc16d674ec800, 24},
			{"17976931348623157e292", 0x7fefffffffffffff, 21},
			{"8.98846567431158e307", 0x7fe0000000000000, 20},
			{"9007199254740992.5", 0x4340000000000000, 18},
			{"1e23", 0x44b52d02c7e14af6, 4},
			{"1e-7", 0x3e7ad7f29abcaf48, 4},
			{"3e-324", 0x0000000000000001, 6},
			{"2e-324", 0x0000000000000000, 6},
			{"12345678901234567e-330", 0x0000000094f08f0c, 22},
			{"0." + std::string(323, '0') + "49406564584124654417656879", 0x0000000000000001, 351},
	};
	for (const auto &test : cases) {
		const std::u32string text = widen(test.text);
		const char32_t *end = nullptr;
		const double value = built_in_strtod(text.c_str(), &end);
		EXPECT_EQ(std::bit_cast<uint64_t>(value), test.bits) << test.text;
		EXPECT_EQ(end - text.c_str(), test.end) << test.text;
	}
}

// Every finite double written by num_scientific reads back bit for bit.
TEST(BuiltInStrtod, ReadsBackNumScientific) {
	std::vector<double> values = {DBL_TRUE_MIN,
								  DBL_MIN,
								  DBL_MAX,
								  -DBL_MAX,
								  1.0,
								  0.1,
								  1.0 / 3.0,
								  1e22,
								  1e23,
								  5e-324,
								  std::nextafter(DBL_MIN, 0.0),
								  std::nextafter(DBL_MAX, 0.0),
								  0.0,
								  -0.0};
	std::mt19937_64 random(20240611);
	for (int i = 0; i < 20000; i++) {
		const double value = std::bit_cast<double>(random());
		if (std::isfinite(value)) {
			values.push_back(value);
		}
	}
	for (const double value : values) {
		const String text = String::num_scientific(value);
		EXPECT_EQ(std::bit_cast<uint64_t>(text.to_float()), std::bit_cast<uint64_t>(value)) << text.utf8().get_data();
	}
}

// Texts of up to 18 digits give the correctly rounded double, as the C library does.
TEST(BuiltInStrtod, RoundsCorrectly) {
	std::mt19937_64 random(7);
	for (int i = 0; i < 20000; i++) {
		const int digits = 1 + int(random() % 18);
		std::string text;
		for (int d = 0; d < digits; d++) {
			text += char('0' + random() % 10);
		}
		text += "e" + std::to_string(int(random() % 680) - 360);
		EXPECT_EQ(std::bit_cast<uint64_t>(read(text)), std::bit_cast<uint64_t>(std::strtod(text.c_str(), nullptr)))
				<< text;
	}
}

} // namespace test_strtod_local
