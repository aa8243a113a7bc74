#include "core/io/file_access.h"

#include "core/config/project_settings.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <cmath>

#include <gtest/gtest.h>

namespace test_file_access_local {

class FileAccessTest : public FileFixtureTest {
protected:
	Ref<FileAccess> write_then_read(const std::string &p_bytes) {
		write_bytes("f.bin", p_bytes);
		return FileAccess::open(host("f.bin"), FileAccess::READ);
	}
};

std::string bytes_of(std::initializer_list<int> p_bytes) {
	std::string bytes;
	for (const int b : p_bytes) {
		bytes.push_back(char(b));
	}
	return bytes;
}

TEST_F(FileAccessTest, CreateRefusesKindsOutOfRange) {
	ErrorCapture capture;
	EXPECT_TRUE(FileAccess::create(FileAccess::ACCESS_MAX).is_null());
	// No pipe handle exists on this host.
	EXPECT_TRUE(FileAccess::create(FileAccess::ACCESS_PIPE).is_null());
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[1].error, "Parameter \"creators[p_access]\" is null.");
}

TEST_F(FileAccessTest, PrefixesSelectTheAccessKind) {
	const struct {
		const char *path;
		FileAccess::AccessType kind;
	} cases[] = {
			{"res://a", FileAccess::ACCESS_RESOURCES},	{"uid://a", FileAccess::ACCESS_RESOURCES},
			{"user://a", FileAccess::ACCESS_USERDATA},	{"pipe://a", FileAccess::ACCESS_PIPE},
			{"RES://a", FileAccess::ACCESS_FILESYSTEM}, {"/x", FileAccess::ACCESS_FILESYSTEM},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(FileAccess::get_access_type_for_path(c.path), c.kind) << c.path;
	}
}

TEST_F(FileAccessTest, OpenReportsWhyAFileCannotBeOpened) {
	Error err = OK;
	EXPECT_TRUE(FileAccess::open(host("missing"), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
	EXPECT_TRUE(FileAccess::open(host(""), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
	EXPECT_TRUE(FileAccess::open(host("x"), 5, &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
}

TEST_F(FileAccessTest, VirtualRootsNeverResolveOutsideThemselves) {
	TestOS os;
	os.data_dir = host("data");
	ProjectSettings settings;
	ErrorCapture capture;
	Ref<FileAccess> user = FileAccess::create(FileAccess::ACCESS_USERDATA);
	Ref<FileAccess> res = FileAccess::create(FileAccess::ACCESS_RESOURCES);
	EXPECT_EQ(user->FileAccess::fix_path("user://a/../../x"), String());
	EXPECT_EQ(res->FileAccess::fix_path("res://../x"), String());
	EXPECT_EQ(res->FileAccess::fix_path("res://a\\b.png"), "a/b.png");
	Error err = OK;
	EXPECT_TRUE(FileAccess::open("user://../escape.txt", FileAccess::WRITE, &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_FALSE(std::filesystem::exists(path_of("escape.txt")));
}

TEST_F(FileAccessTest, IntegersFollowTheByteOrderFlag) {
	Ref<FileAccess> f = FileAccess::open(host("n.bin"), FileAccess::WRITE_READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_TRUE(f->store_32(1));
	f->set_big_endian(true);
	EXPECT_TRUE(f->store_32(1));
	EXPECT_TRUE(f->store_16(0x1234));
	f->set_big_endian(false);
	EXPECT_TRUE(f->store_64(0x0102030405060708ull));
	f->flush();
	EXPECT_EQ(read_bytes("n.bin"), bytes_of({1, 0, 0, 0, 0, 0, 0, 1, 0x12, 0x34, 8, 7, 6, 5, 4, 3, 2, 1}));
	f->seek(8);
	EXPECT_EQ(f->get_16(), 0x3412);
	f->seek(8);
	f->set_big_endian(true);
	EXPECT_EQ(f->get_16(), 0x1234);
}

TEST_F(FileAccessTest, ShortReadsLeaveZerosAndSetTheEnd) {
	Ref<FileAccess> f = write_then_read(bytes_of({0xAA, 0xBB}));
	EXPECT_EQ(f->get_32(), 0xBBAAu);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
}

TEST_F(FileAccessTest, HalfFloatsConvertExactlyAndTruncate) {
	const struct {
		uint16_t half;
		float value;
	} reads[] = {{0x3C00, 1.0f}, {0xFC00, -INFINITY}, {0x0001, std::ldexp(1.0f, -24)}, {0x8000, -0.0f}};
	for (const auto &c : reads) {
		Ref<FileAccess> f = write_then_read(bytes_of({c.half & 0xFF, c.half >> 8}));
		const float value = f->get_half();
		EXPECT_EQ(value, c.value) << c.half;
		EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.half;
	}
	EXPECT_TRUE(std::isnan(write_then_read(bytes_of({0x00, 0x7E}))->get_half()));

	const struct {
		float value;
		uint16_t half;
	} writes[] = {{1.0f, 0x3C00},	  {65535.0f, 0x7BFF},  {70000.0f, 0x7C00}, {-70000.0f, 0xFC00},
				  {0.00001f, 0x0000}, {-0.00001f, 0x0000}, {NAN, 0x7FFF},	   {-NAN, 0xFFFF}};
	for (const auto &c : writes) {
		Ref<FileAccess> f = FileAccess::open(host("h.bin"), FileAccess::WRITE_READ);
		f->store_half(c.value);
		f->seek(0);
		EXPECT_EQ(f->get_16(), c.half) << c.value;
	}
}

TEST_F(FileAccessTest, RealsAreSingleUnlessTheHandleReadsDoubles) {
	Ref<FileAccess> f = FileAccess::open(host("r.bin"), FileAccess::WRITE_READ);
	f->set_real_is_double(true);
	f->store_real(1.5f);
	EXPECT_EQ(f->get_length(), 4u);
	f->store_double(2.5);
	f->seek(4);
	EXPECT_EQ(f->get_real(), 2.5f);
}

TEST_F(FileAccessTest, LinesEndAtAnyTerminator) {
	const struct {
		std::string bytes;
		std::vector<const char *> lines;
	} cases[] = {
			{"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
			{"a\r", {"a"}},
			{std::string("ab\0cd\n", 6), {"ab", "cd"}},
			{"\xEF\xBB\xBFx\n\ny", {"x", "", "y"}},
	};
	for (const auto &c : cases) {
		Ref<FileAccess> f = write_then_read(c.bytes);
		for (const char *line : c.lines) {
			EXPECT_EQ(f->get_line(), String::from_utf8(line)) << c.bytes;
		}
	}
	Ref<FileAccess> f = write_then_read("a\rb");
	f->get_line();
	EXPECT_EQ(f->get_position(), 2u);
}

TEST_F(FileAccessTest, LongLinesGrowPastTheInlineBuffer) {
	const std::string long_line(1000, 'q');
	Ref<FileAccess> f = write_then_read(long_line + "\nend");
	EXPECT_EQ(f->get_line(), String(long_line.c_str()));
	EXPECT_EQ(f->get_line(), "end");
}

TEST_F(FileAccessTest, TokensSkipWhitespace) {
	Ref<FileAccess> f = write_then_read("  ab\tcd");
	EXPECT_EQ(f->get_token(), "ab");
	EXPECT_EQ(f->get_token(), "cd");
}

TEST_F(FileAccessTest, CsvRecordsSpanLinesAndUnquote) {
	Ref<FileAccess> f = write_then_read("a,\"b\r\nc\",\"x\"\"y\"\n\n\"open");
	EXPECT_EQ(f->get_csv_line(), (Vector<String>{"a", "b\nc", "x\"y"}));
	EXPECT_EQ(f->get_csv_line(), Vector<String>{""});
	ErrorCapture capture;
	EXPECT_EQ(f->get_csv_line(), Vector<String>{"open"});
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].type, ERROR_TYPE_WARNING);
	EXPECT_TRUE(f->get_csv_line(";;").is_empty());
	EXPECT_TRUE(f->get_csv_line("\"").is_empty());
}

TEST_F(FileAccessTest, CsvWritingQuotesOnlyWhatNeedsIt) {
	Ref<FileAccess> f = FileAccess::open(host("c.csv"), FileAccess::WRITE);
	EXPECT_TRUE(f->store_csv_line({"a,b", "say \"hi\"", "line\nbreak", "cr\r", "plain"}));
	EXPECT_TRUE(f->store_csv_line({}));
	EXPECT_FALSE(f->store_csv_line({"x"}, ",,"));
	f->close();
	EXPECT_EQ(read_bytes("c.csv"), "\"a,b\",\"say \"\"hi\"\"\",\"line\nbreak\",cr\r,plain\n\n");
}

TEST_F(FileAccessTest, StringsAndPascalStrings) {
	Ref<FileAccess> f = FileAccess::open(host("s.bin"), FileAccess::WRITE_READ);
	EXPECT_TRUE(f->store_string(""));
	EXPECT_TRUE(f->store_line(""));
	EXPECT_TRUE(f->store_pascal_string("hi"));
	f->set_big_endian(true);
	EXPECT_TRUE(f->store_pascal_string("hi"));
	f->flush();
	EXPECT_EQ(read_bytes("s.bin"), bytes_of({'\n', 2, 0, 0, 0, 'h', 'i', 0, 0, 0, 2, 'h', 'i'}));
	f->seek(1);
	f->set_big_endian(false);
	EXPECT_EQ(f->get_pascal_string(), "hi");
}

TEST_F(FileAccessTest, HostileLengthsAllocateNothing) {
	// Counts of 0xFFFFFFFF and more bytes than remain.
	for (const std::string &bytes : {bytes_of({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), bytes_of({9, 0, 0, 0, 'a', 'b'})}) {
		ErrorCapture capture;
		EXPECT_EQ(write_then_read(bytes)->get_pascal_string(), String());
		EXPECT_EQ(write_then_read(bytes)->get_var().get_type(), Variant::NIL);
		EXPECT_EQ(capture.get_errors().size(), 2u);
	}
}

TEST_F(FileAccessTest, StoredValuesRoundTripWithTheLengthInFileOrder) {
	Array a;
	a.push_back(1);
	a.push_back(2.5);
	a.push_back("s");
	Dictionary d;
	d["k"] = a;
	Ref<FileAccess> f = FileAccess::open(host("v.bin"), FileAccess::WRITE_READ);
	EXPECT_TRUE(f->store_var(d));
	f->set_big_endian(true);
	EXPECT_TRUE(f->store_var(int64_t(7)));
	f->seek(0);
	f->set_big_endian(false);
	EXPECT_TRUE(f->get_var().hash_compare(d));
	f->set_big_endian(true);
	EXPECT_TRUE(f->get_var().hash_compare(7));
	const std::string bytes = read_bytes("v.bin");
	EXPECT_EQ(bytes.substr(bytes.size() - 12, 4), bytes_of({0, 0, 0, 8}));
}

TEST_F(FileAccessTest, BuffersAndWholeText) {
	Ref<FileAccess> f = write_then_read("\xEF\xBB\xBFtext");
	ErrorCapture capture;
	EXPECT_TRUE(f->get_buffer(-1).is_empty());
	EXPECT_EQ(capture.get_errors().size(), 1u);
	f->seek(3);
	EXPECT_EQ(f->get_buffer(10).size(), 4);
	f->seek(1);
	EXPECT_EQ(f->get_as_text(), "text");
	EXPECT_EQ(f->get_position(), 1u);
	EXPECT_EQ(f->get_as_utf8_string(), String());
}

TEST_F(FileAccessTest, ExistsAnswersForFilesNotDirectories) {
	write_bytes("here.txt", "x");
	std::filesystem::create_directories(path_of("dir"));
	EXPECT_TRUE(FileAccess::exists(host("here.txt")));
	EXPECT_FALSE(FileAccess::exists(host("dir")));
	EXPECT_FALSE(FileAccess::exists(host("nothing")));
	Error err = OK;
	EXPECT_TRUE(FileAccess::open(host("dir"), FileAccess::READ, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
}

} // namespace test_file_access_local
