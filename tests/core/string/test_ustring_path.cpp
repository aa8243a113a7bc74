#include "core/string/ustring.h"

#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_path_local {

struct PathCase {
	const char32_t *path;
	const char32_t *expected;
};

TEST(StringPath, SimplifyPathKeepsThePrefixAndResolvesDots) {
	const PathCase cases[] = {
			{U"", U""},
			{U"res://a/./b/../c", U"res://a/c"},
			{U"res://../a", U"res://../a"},
			{U"user://../a", U"user://a"},
			{U"/../a", U"/a"},
			{U"a/../../b", U"../b"},
			{U"../../a", U"../../a"},
			{U"a/b/../../..", U".."},
			{U"/a/b/../../..", U"/"},
			{U"./a/./b/.", U"a/b"},
			{U"a//b///c/", U"a/b/c"},
			{U"\\\\server\\share\\x", U"\\\\server/share/x"},
			{U"//server//share", U"//server/share"},
			{U"C:/a/../b", U"C:/b"},
			{U"C:\\a\\b", U"C:/a/b"},
			{U"C:\\a/b", U"C:\\a/b"},
			{U"dir\\x:\\y", U"dir/x:/y"},
			{U"3d://x/../y", U"3d://y"},
			{U"a b://c", U"a b:/c"},
			{U"res://", U"res://"},
	};
	for (const PathCase &test : cases) {
		EXPECT_EQ(String(test.path).simplify_path(), String(test.expected))
				<< testing::PrintToString(String(test.path));
	}
}

// A drive written with backslashes alone is still a drive: ".." cannot climb
// out of it, and it is written with '/'.
TEST(StringPath, SimplifyPathKeepsABackslashDrive) {
	const PathCase cases[] = {
			{U"C:\\..\\b", U"C:/b"},
			{U"C:\\", U"C:/"},
			{U"C:\\a\\..\\..\\b", U"C:/b"},
	};
	for (const PathCase &test : cases) {
		EXPECT_EQ(String(test.path).simplify_path(), String(test.expected))
				<< testing::PrintToString(String(test.path));
	}
}

TEST(StringPath, AbsoluteAndRelativePaths) {
	const char32_t *absolute[] = {U"res://x", U"user://x", U"C:/x", U"C:\\x", U"/x", U"/", U"\\", U"dir/x:/y"};
	for (const char32_t *path : absolute) {
		EXPECT_TRUE(String(path).is_absolute_path()) << testing::PrintToString(String(path));
		EXPECT_FALSE(String(path).is_relative_path()) << testing::PrintToString(String(path));
	}
	const char32_t *relative[] = {U"x/y", U".", U"", U"x", U"C:"};
	for (const char32_t *path : relative) {
		EXPECT_FALSE(String(path).is_absolute_path()) << testing::PrintToString(String(path));
		EXPECT_TRUE(String(path).is_relative_path()) << testing::PrintToString(String(path));
	}
}

TEST(StringPath, GetBaseDirKeepsThePrefix) {
	const PathCase cases[] = {
			{U"res://a/b.png", U"res://a"},
			{U"res://b.png", U"res://"},
			{U"/a/b", U"/a"},
			{U"/a", U"/"},
			{U"a/b/c", U"a/b"},
			{U"file.txt", U""},
			{U"", U""},
			{U"C:\\x\\y", U"C:\\x"},
			{U"C:/y", U"C:/"},
			{U"//server/share/dir/file", U"//server/share/dir"},
			{U"\\\\server\\share\\dir\\file", U"\\\\server\\share\\dir"},
			{U"//server", U"/"},
			{U"\\\\server", U"\\"},
	};
	for (const PathCase &test : cases) {
		EXPECT_EQ(String(test.path).get_base_dir(), String(test.expected)) << testing::PrintToString(String(test.path));
	}
}

struct PartsCase {
	const char32_t *path;
	const char32_t *file;
	const char32_t *extension;
	const char32_t *basename;
};

TEST(StringPath, FileExtensionAndBasename) {
	const PartsCase cases[] = {
			{U"archive.tar.gz", U"archive.tar.gz", U"gz", U"archive.tar"},
			{U"dir/f.png", U"f.png", U"png", U"dir/f"},
			{U"a.b/c", U"c", U"", U"a.b/c"},
			{U"a.b\\c", U"c", U"", U"a.b\\c"},
			{U".hidden", U".hidden", U"hidden", U""},
			{U"file.", U"file.", U"", U"file"},
			{U"noext", U"noext", U"", U"noext"},
			{U"dir/", U"", U"", U"dir/"},
			{U"", U"", U"", U""},
	};
	for (const PartsCase &test : cases) {
		const String path(test.path);
		EXPECT_EQ(path.get_file(), String(test.file)) << testing::PrintToString(path);
		EXPECT_EQ(path.get_extension(), String(test.extension)) << testing::PrintToString(path);
		EXPECT_EQ(path.get_basename(), String(test.basename)) << testing::PrintToString(path);
	}
}

struct JoinCase {
	const char32_t *path;
	const char32_t *file;
	const char32_t *expected;
};

TEST(StringPath, PathJoinAddsOneSlashWhereNeitherSideHasIt) {
	const JoinCase cases[] = {
			{U"", U"x", U"x"},	   {U"a", U"", U"a/"},		{U"a", U"b", U"a/b"},	  {U"a/", U"b", U"a/b"},
			{U"a", U"/b", U"a/b"}, {U"a/", U"/b", U"a//b"}, {U"a\\", U"b", U"a\\/b"},
	};
	for (const JoinCase &test : cases) {
		EXPECT_EQ(String(test.path).path_join(String(test.file)), String(test.expected));
	}
}

TEST(StringPath, PlainResourcePath) {
	EXPECT_TRUE(String("res://a.tscn").is_plain_resource_path());
	EXPECT_FALSE(String("res://a.tscn::1").is_plain_resource_path());
	EXPECT_FALSE(String("user://a").is_plain_resource_path());
	EXPECT_FALSE(String("").is_plain_resource_path());
}

TEST(StringPath, RelativeFilePathFromADirectory) {
	const JoinCase cases[] = {
			{U"res://a/b", U"res://a/c/f.png", U"../c/f.png"},
			{U"res://a", U"res://a/f.png", U"./f.png"},
			{U"res://a/", U"res://a/b/f", U"b/f"},
			{U"res://", U"res://f", U"./f"},
			{U"user://a/b", U"user://a/f", U"../f"},
			{U"/a/b", U"/a/f", U"../f"},
			{U"C:/x", U"C:/y/f", U"../y/f"},
			{U"C:\\x", U"C:\\x\\f", U"./f"},
			{U"C:/x", U"D:/y/f", U"D:/y/f"},
			{U"C:/x", U"D:\\y\\f", U"D:\\y\\f"},
			{U"res://a", U"user://f", U"user://f"},
	};
	for (const JoinCase &test : cases) {
		EXPECT_EQ(String(test.path).relative_file_path(String(test.file)), String(test.expected))
				<< testing::PrintToString(String(test.path)) << " -> " << testing::PrintToString(String(test.file));
	}
}

} // namespace test_ustring_path_local
