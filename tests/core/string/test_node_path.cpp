#include "core/string/node_path.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace test_node_path_local {

std::vector<std::string> names_of(const NodePath &p_path) {
	std::vector<std::string> names;
	for (int i = 0; i < p_path.get_name_count(); i++) {
		names.push_back(String(p_path.get_name(i)).utf8().get_data());
	}
	return names;
}

std::vector<std::string> subnames_of(const NodePath &p_path) {
	std::vector<std::string> subnames;
	for (int i = 0; i < p_path.get_subname_count(); i++) {
		subnames.push_back(String(p_path.get_subname(i)).utf8().get_data());
	}
	return subnames;
}

std::string text_of(const NodePath &p_path) {
	return String(p_path).utf8().get_data();
}

TEST(NodePath, Parsing) {
	struct Case {
		const char *text;
		bool empty;
		bool absolute;
		std::vector<std::string> names;
		std::vector<std::string> subnames;
		const char *text_form;
	};
	const Case cases[] = {
			{"", true, false, {}, {}, ""},
			{":", true, false, {}, {}, ""},
			{"/", false, true, {}, {}, "/"},
			{"a:", false, false, {"a"}, {}, "a"},
			{"a//b/", false, false, {"a", "b"}, {}, "a/b"},
			{"//a", false, true, {"a"}, {}, "/a"},
			{":a/b:c", false, false, {}, {"a/b", "c"}, ":a/b:c"},
			{"/a/b:c", false, true, {"a", "b"}, {"c"}, "/a/b:c"},
			{"a:b:", false, false, {"a"}, {"b"}, "a:b"},
			{"../x/./y", false, false, {"..", "x", ".", "y"}, {}, "../x/./y"},
			{"/root/Main:position:x", false, true, {"root", "Main"}, {"position", "x"}, "/root/Main:position:x"},
			{" a / b ", false, false, {" a ", " b "}, {}, " a / b "},
	};
	ErrorCapture capture;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.text);
		const NodePath path{String(c.text)};
		EXPECT_EQ(path.is_empty(), c.empty);
		EXPECT_EQ(path.is_absolute(), c.absolute);
		EXPECT_EQ(names_of(path), c.names);
		EXPECT_EQ(subnames_of(path), c.subnames);
		EXPECT_EQ(text_of(path), c.text_form);
		EXPECT_EQ(NodePath(String(path)), path);
	}
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST(NodePath, EmptySubnameIsAParseError) {
	const char *const texts[] = {"a::b", "a:b::c", "a:b::", "::"};
	for (const char *text : texts) {
		SCOPED_TRACE(text);
		ErrorCapture capture;
		const NodePath path{String(text)};
		EXPECT_TRUE(path.is_empty());
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u);
		EXPECT_EQ(errors[0].error, "Method/function failed.");
		EXPECT_EQ(errors[0].message, std::string("Invalid NodePath '") + text + "'.");
	}
}

TEST(NodePath, ConcatenatedNamesAndSubnames) {
	const NodePath path{String("/a/b:c:d")};
	EXPECT_EQ(path.get_concatenated_names(), "a/b");
	EXPECT_EQ(path.get_concatenated_subnames(), "c:d");
	EXPECT_EQ(path.get_concatenated_names(), StringName("a/b"));

	const NodePath root{String("/")};
	EXPECT_TRUE(root.get_concatenated_names().is_empty());
	EXPECT_TRUE(root.get_concatenated_subnames().is_empty());
}

TEST(NodePath, EmptyPathQueriesReport) {
	const NodePath empty;
	ErrorCapture capture;
	EXPECT_TRUE(empty.get_name(0).is_empty());
	EXPECT_TRUE(empty.get_subname(0).is_empty());
	EXPECT_TRUE(empty.get_concatenated_names().is_empty());
	EXPECT_TRUE(empty.get_concatenated_subnames().is_empty());
	EXPECT_EQ(empty.hash(), 0u);
	EXPECT_EQ(text_of(empty), "");
	EXPECT_EQ(empty.get_name_count(), 0);
	EXPECT_EQ(empty.get_subname_count(), 0);
	EXPECT_FALSE(empty.is_absolute());
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(4, "Parameter \"data\" is null."));
}

TEST(NodePath, IndexOutOfRangeReports) {
	const NodePath path{String("a/b:c")};
	ErrorCapture capture;
	EXPECT_TRUE(path.get_name(5).is_empty());
	EXPECT_TRUE(path.get_name(-1).is_empty());
	EXPECT_TRUE(path.get_subname(1).is_empty());
	EXPECT_EQ(path.get_name(1), "b");
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Index p_idx = 5 is out of bounds (data->path.size() = 2).",
												  "Index p_idx = -1 is out of bounds (data->path.size() = 2).",
												  "Index p_idx = 1 is out of bounds (data->subpath.size() = 1).",
										  }));
}

TEST(NodePath, Equality) {
	struct Case {
		const char *a;
		const char *b;
		bool equal;
	};
	const Case cases[] = {
			{"/a/b:c", "/a/b:c", true}, {"/a/b", "a/b", false}, {"a/b", "a/b:c", false}, {"a/b", "a/c", false},
			{"a:b", "a:c", false},		{"a", "a/b", false},	{"", "", true},			 {"", "a", false},
			{"a//b", "a/b", true},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
		const NodePath a{String(c.a)};
		const NodePath b{String(c.b)};
		EXPECT_EQ(a == b, c.equal);
		EXPECT_EQ(a != b, !c.equal);
		// Once both hashes are cached, unequal hashes decide at once.
		a.hash();
		b.hash();
		EXPECT_EQ(a == b, c.equal);
	}
}

TEST(NodePath, Hash) {
	const NodePath absolute{String("/a/b:c")};
	EXPECT_EQ(absolute.hash(), 0x4B9E24DAu);
	EXPECT_EQ(absolute.hash(), NodePath(String("/a/b:c")).hash());
	EXPECT_EQ(NodePath(String("/a/b")).hash(), 0x95DF3305u);
	EXPECT_EQ(NodePath(String("a/b")).hash(), 0x6A20CCFAu);
	EXPECT_EQ(NodePath(String("/")).hash(), 0x5BA92BCDu);
	EXPECT_EQ(NodePath(String("a/b")).hash(), ~NodePath(String("/a/b")).hash());
}

TEST(NodePath, HashOfOneNameAndItsComplement) {
	const NodePath relative{String("A")};
	const NodePath absolute{String("/A")};
	EXPECT_EQ(relative.hash(), 0xA3405A7Au);
	EXPECT_EQ(absolute.hash(), 0x5CBFA585u);
}

TEST(NodePath, PrependDot) {
	struct Case {
		const char *path;
		const char *expected;
	};
	const Case cases[] = {
			{"Child/Grandchild", "./Child/Grandchild"},
			{"./Child", "./Child"},
			{"./.", "./."},
			{"../Up", "./../Up"},
			{".hidden", "./.hidden"},
			{"/Root", "/./Root"}, // the absolute flag is not tested
			{":sub", ":sub"},
	};
	for (const Case &c : cases) {
		NodePath path{String(c.path)};
		const NodePath copy = path;
		const uint32_t old_hash = path.hash();
		path.prepend_dot();
		EXPECT_EQ(text_of(path), c.expected) << c.path;
		EXPECT_EQ(text_of(copy), c.expected) << "a copy shares the changed data: " << c.path;
		EXPECT_EQ(path.hash(), NodePath(String(c.expected)).hash()) << c.path;
		if (String(c.path) != String(c.expected)) {
			EXPECT_NE(path.hash(), old_hash) << c.path;
			EXPECT_EQ(path.get_name(0), ".") << c.path;
		}
	}
	NodePath changed{String("Child/Grandchild")};
	changed.get_concatenated_names();
	changed.prepend_dot();
	EXPECT_EQ(changed.get_concatenated_names(), "./Child/Grandchild");
	EXPECT_EQ(changed.get_name_count(), 3);
	NodePath empty;
	empty.prepend_dot();
	EXPECT_TRUE(empty.is_empty());
}

TEST(NodePath, Slice) {
	struct Case {
		const char *path;
		int begin;
		int end;
		const char *result;
		bool reports;
	};
	const Case cases[] = {
			{"/a/b:c", 0, 1, "/a", false},
			{"/a/b:c", 1, 3, "b:c", false},
			{"/a/b:c", -1, 2147483647, ":c", false},
			{"/a/b:c", 0, 2147483647, "/a/b:c", false},
			{"/a/b:c", -100, 100, "/a/b:c", false},
			{"/a", 0, 0, "/", false},
			{"a/b", 0, 0, "", false},
			{"a/b:c:d", 2, 3, ":c", false},
			{"a/b", 2, 1, "", true},
			{"", 0, 1, "", false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.begin) + " " + std::to_string(c.end));
		ErrorCapture capture;
		const NodePath slice = NodePath(String(c.path)).slice(c.begin, c.end);
		EXPECT_EQ(text_of(slice), c.result);
		const std::vector<std::string> errors = capture.get_shown_errors();
		if (c.reports) {
			EXPECT_EQ(errors, std::vector<std::string>{"Condition \"begin > end\" is true. Returning: result"});
		} else {
			EXPECT_TRUE(errors.empty());
		}
	}
	EXPECT_FALSE(NodePath(String("/a/b:c")).slice(1, 3).is_absolute());
}

TEST(NodePath, PropertyPathForm) {
	struct Case {
		const char *path;
		const char *result;
	};
	const Case cases[] = {
			{"a/b:c", ":a/b:c"}, {"/root/Main:position", ":root/Main:position"},
			{"/root", ":root"},	 {":c", ":c"},
			{"/", "/"},			 {"", ""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		const NodePath property = NodePath(String(c.path)).get_as_property_path();
		EXPECT_EQ(text_of(property), c.result);
		EXPECT_EQ(property.get_name_count(), 0);
	}
	EXPECT_EQ(NodePath(String(":a/b:c")).get_as_property_path().get_subname(0), "a/b");
}

TEST(NodePath, Simplified) {
	struct Case {
		const char *path;
		const char *result;
	};
	const Case cases[] = {
			{"a/./b/../c", "a/c"}, {"../a", "../a"},	 {"../../a", "../../a"},
			{"a/..", "."},		   {"/a/..", "/."},		 {".", "."},
			{"./a", "a"},		   {"a/b/../../c", "c"}, {"a/../..", ".."},
			{"a/./.:x", "a:x"},	   {"/", "/"},			 {"", ""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(text_of(NodePath(String(c.path)).simplified()), c.result);
	}

	const NodePath original{String("a/./b/../c")};
	const uint32_t hash = original.hash();
	const NodePath copy = original;
	original.simplified();
	EXPECT_EQ(text_of(copy), "a/./b/../c");
	EXPECT_EQ(copy.hash(), hash);
}

TEST(NodePath, RelativePath) {
	struct Case {
		const char *from;
		const char *to;
		const char *result;
	};
	const Case cases[] = {
			{"/root/a/b", "/root/c", "../../c"},
			{"/root/a", "/root/a/b:x", "b:x"},
			{"/root/a", "/root/a", "."},
			{"/root/a", "/root/a:x", ".:x"},
			{"/", "/root", "root"},
			{"/root", "/", ".."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
		const NodePath relative = NodePath(String(c.from)).rel_path_to(NodePath(String(c.to)));
		EXPECT_EQ(text_of(relative), c.result);
		EXPECT_FALSE(relative.is_absolute());
	}
}

TEST(NodePath, RelativePathNeedsTwoAbsolutePaths) {
	ErrorCapture capture;
	EXPECT_TRUE(NodePath(String("root/a")).rel_path_to(NodePath(String("/root"))).is_empty());
	EXPECT_TRUE(NodePath(String("/root")).rel_path_to(NodePath(String("root/a"))).is_empty());
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Condition \"!is_absolute()\" is true. Returning: NodePath()",
												  "Condition \"!p_np.is_absolute()\" is true. Returning: NodePath()",
										  }));
}

TEST(NodePath, ConstructionFromVectors) {
	Vector<StringName> names;
	names.push_back(StringName("a"));
	Vector<StringName> subnames;
	subnames.push_back(StringName("x"));
	EXPECT_TRUE(NodePath(Vector<StringName>(), Vector<StringName>(), false).is_empty());
	EXPECT_EQ(text_of(NodePath(Vector<StringName>(), Vector<StringName>(), true)), "/");
	EXPECT_EQ(text_of(NodePath(names, subnames, true)), "/a:x");
	EXPECT_EQ(NodePath(names, subnames, false), NodePath(String("a:x")));
}

TEST(NodePath, CopiesShareAndAssignmentReleases) {
	NodePath path{String("/a/b")};
	NodePath copy = path;
	EXPECT_EQ(copy, path);
	const NodePath &same = path; // self-assignment, through an alias the compiler does not flag
	path = same;
	EXPECT_EQ(text_of(path), "/a/b");
	path = NodePath(String("c"));
	EXPECT_EQ(text_of(copy), "/a/b");
	NodePath moved(std::move(copy));
	EXPECT_TRUE(copy.is_empty());
	EXPECT_EQ(text_of(moved), "/a/b");
	moved.unref();
	EXPECT_TRUE(moved.is_empty());
}

// The caches of a shared block are filled on first use; several threads making that
// first use at once must agree and must not corrupt the block.
TEST(NodePathConcurrency, FirstUseOfSharedCachesFromManyThreads) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 200;
	const uint32_t expected_hash = NodePath(String("/a/b:c")).hash();
	std::atomic<int> mismatches = 0;
	for (int round = 0; round < ROUNDS; round++) {
		const NodePath shared{String("/a/b:c")};
		std::atomic<bool> go = false;
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; t++) {
			threads.emplace_back([&]() {
				while (!go.load()) {
					std::this_thread::yield();
				}
				if (shared.get_concatenated_names() != "a/b" || shared.get_concatenated_subnames() != "c" ||
					shared.hash() != expected_hash || !(NodePath(shared) == shared)) {
					mismatches++;
				}
			});
		}
		go.store(true);
		for (std::thread &thread : threads) {
			thread.join();
		}
	}
	EXPECT_EQ(mismatches.load(), 0);
}

} // namespace test_node_path_local
