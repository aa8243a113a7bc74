#include "core/string/string_name.h"

#include "core/register_core_types.h"

#include "core/os/os.h"
#include "core/register_core_types.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace test_string_name_local {

// The whole test program shares one name table; tests that close it run in a
// child process so the parent's names stay valid.
[[noreturn]] void exit_child(bool p_ok, const char *p_what) {
	if (!p_ok) {
		fprintf(stderr, "child check failed: %s\n", p_what);
	}
	std::_Exit(p_ok ? 0 : 1);
}

bool contains(const std::vector<std::string> &p_texts, const std::string &p_text) {
	for (const std::string &text : p_texts) {
		if (text == p_text) {
			return true;
		}
	}
	return false;
}

TEST(StringName, InterningGivesOneEntryPerText) {
	const StringName from_latin1("node");
	const StringName from_string(String("node"));
	EXPECT_EQ(from_latin1, from_string);
	EXPECT_NE(from_latin1, StringName("nodes"));
	EXPECT_EQ(from_latin1.hash(), 0x7C9B46ABu);
	EXPECT_EQ(from_latin1.hash(), String("node").hash());
	EXPECT_EQ(String(from_latin1), String("node"));
}

TEST(StringName, EmptyName) {
	const StringName names[] = {StringName(), StringName(""), StringName(static_cast<const char *>(nullptr)),
								StringName(String())};
	for (const StringName &name : names) {
		EXPECT_TRUE(name.is_empty());
		EXPECT_EQ(name, String());
		EXPECT_EQ(name, "");
		EXPECT_NE(name, "a");
		EXPECT_EQ(name.hash(), 5381u);
		EXPECT_EQ(name, StringName());
	}
}

TEST(StringName, Latin1TextAndStringShareTheEntry) {
	const StringName from_latin1("caf\xE9");
	const StringName from_string(String(U"caf\u00E9"));
	EXPECT_EQ(from_latin1, from_string);
	EXPECT_EQ(from_latin1, "caf\xE9");
	EXPECT_EQ(from_string, String(U"caf\u00E9"));
	EXPECT_EQ(from_latin1.hash(), from_string.hash());
}

TEST(StringName, ComparesWithTextInBothOrders) {
	struct Case {
		const char *name;
		const char32_t *text;
		bool equal;
	};
	const Case cases[] = {
			{"node", U"node", true}, {"node", U"nodes", false}, {"nodes", U"node", false}, {"node", U"Node", false},
			{"", U"", true},		 {"", U"a", false},			{"a", U"", false},		   {"\xFF", U"\u00FF", true},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		const StringName name(c.name);
		const String text(c.text);
		EXPECT_EQ(name == text, c.equal);
		EXPECT_EQ(text == name, c.equal);
		EXPECT_EQ(name != text, !c.equal);
		EXPECT_EQ(text != name, !c.equal);
		const CharString latin1 = text.latin1(true);
		EXPECT_EQ(name == latin1.get_data(), c.equal);
		EXPECT_EQ(latin1.get_data() == name, c.equal);
	}
}

TEST(StringName, CopiesShareAndReleaseDropsOneReference) {
	StringName first("h4_copy_probe");
	StringName copy(first);
	StringName assigned;
	assigned = copy;
	EXPECT_EQ(copy, first);
	EXPECT_EQ(assigned, first);

	first.unref();
	EXPECT_TRUE(first.is_empty());
	EXPECT_EQ(copy, "h4_copy_probe");

	const StringName &same = assigned; // self-assignment, through an alias the compiler does not flag
	assigned = same;
	EXPECT_EQ(assigned, "h4_copy_probe");

	StringName moved(std::move(copy));
	EXPECT_TRUE(copy.is_empty());
	assigned = std::move(moved);
	EXPECT_EQ(assigned, StringName("h4_copy_probe"));
}

TEST(StringName, InterningAgainAfterTheLastRelease) {
	StringName name("h4_release_probe");
	name.unref();
	const StringName again("h4_release_probe");
	EXPECT_EQ(again, "h4_release_probe");
	EXPECT_EQ(again.hash(), String("h4_release_probe").hash());
}

TEST(StringName, ReleasingAStaticNameToZeroIsReported) {
	ErrorCapture capture;
	{
		const StringName name("h4_static_probe", true);
		EXPECT_EQ(name, "h4_static_probe");
	}
	const std::vector<std::string> errors = capture.get_shown_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "BUG: Unreferenced static string to 0: h4_static_probe");
}

TEST(StringName, SecondSetupIsRefused) {
	ErrorCapture capture;
	const StringName name("h4_setup_probe");
	StringName::setup();
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"configured\" is true."});
	EXPECT_EQ(name, "h4_setup_probe");
}

class StringNameDeathTest : public testing::Test {
protected:
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(StringNameDeathTest, OutsideTheWindowNamesAreEmptyAndReleasesDoNothing) {
	EXPECT_EXIT(
			{
				StringName kept("h4_window_probe");
				StringName::cleanup();
				ErrorCapture capture;
				const StringName made("h4_window_probe");
				const StringName made_from_string(String("x"));
				const StringName copied(made);
				kept.unref();
				// The kept name's entry is gone: assigning it must not read it.
				StringName assigned;
				assigned = kept;
				const std::vector<std::string> expected(5, "Condition \"!configured\" is true.");
				exit_child(made.is_empty() && made_from_string.is_empty() && copied.is_empty() && !kept.is_empty() &&
								   capture.get_shown_errors() == expected,
						   "constructions and releases after cleanup");
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(StringNameDeathTest, CleanupReportsOrphansInVerboseMode) {
	EXPECT_EXIT(
			{
				OS *os = OS::get_singleton() ? OS::get_singleton() : new CaptureOS;
				os->set_stdout_verbose(true);
				// The core registrations hold names of their own until they are unregistered.
				unregister_core_types();
				ErrorCapture capture;
				const StringName orphan("h4_orphan_probe");
				const StringName orphan_copy(orphan);
				const StringName claimed("h4_static_ok", true);
				unregister_core_types();
				StringName::cleanup();
				const std::vector<std::string> printed = capture.get_printed_texts();
				exit_child(contains(printed, "Orphan StringName: h4_orphan_probe (static: 0, total: 2)") &&
								   contains(printed, "StringName: 1 unclaimed string names at exit.") &&
								   !contains(printed, "Orphan StringName: h4_static_ok (static: 1, total: 1)"),
						   "orphan report");
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(StringNameDeathTest, CleanupIsQuietWithoutVerboseOutput) {
	EXPECT_EXIT(
			{
				if (OS::get_singleton()) {
					OS::get_singleton()->set_stdout_verbose(false);
				}
				ErrorCapture capture;
				const StringName orphan("h4_quiet_probe");
				StringName::cleanup();
				exit_child(capture.get_printed_texts().empty() && capture.get_errors().empty(), "quiet cleanup");
			},
			testing::ExitedWithCode(0), "");
}

// Threads intern, copy, compare and release a small set of names at once, so
// entries are created, shared and freed concurrently.
TEST(StringNameConcurrency, InterningFromManyThreads) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 3000;
	constexpr int TEXTS = 8;
	std::atomic<int> mismatches = 0;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&mismatches, t]() {
			for (int i = 0; i < ROUNDS; i++) {
				char text[32];
				snprintf(text, sizeof(text), "h4_stress_%d", (i + t) % TEXTS);
				const StringName name(text);
				StringName copy = name;
				const StringName again{String(text)};
				if (copy != again || !(again == text) || again.hash() != String(text).hash()) {
					mismatches++;
				}
				copy.unref();
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
}

} // namespace test_string_name_local
