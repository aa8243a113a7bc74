#include "modules/zip/zip_packer.h"
#include "modules/zip/zip_reader.h"

#include "core/io/file_access_zip.h"
#include "core/io/packed_data.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_zip_local {

Vector<uint8_t> zip_bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

class ZipTest : public FileFixtureTest {
protected:
	TestOS os;

	void make_archive(const std::string &p_name, const std::vector<std::pair<std::string, std::string>> &p_files) {
		Ref<ZIPPacker> packer = memnew(ZIPPacker);
		ASSERT_EQ(packer->open(host(p_name)), OK);
		for (const auto &file : p_files) {
			ASSERT_EQ(packer->start_file(file.first.c_str()), OK);
			ASSERT_EQ(packer->write_file(zip_bytes_of(file.second)), OK);
			ASSERT_EQ(packer->close_file(), OK);
		}
		ASSERT_EQ(packer->close(), OK);
	}
};

TEST_F(ZipTest, PackedEntriesReadBackWithTheirParentDirectory) {
	make_archive("a.zip", {{"a/b/c.txt", "hello"}, {"a/b/d.txt", ""}, {"top.txt", std::string(5000, 'z')}});
	Ref<ZIPReader> reader = memnew(ZIPReader);
	ASSERT_EQ(reader->open(host("a.zip")), OK);
	EXPECT_EQ(reader->get_files(), (Vector<String>{"a/b/", "a/b/c.txt", "a/b/d.txt", "top.txt"}));
	const Vector<uint8_t> data = reader->read_file("a/b/c.txt");
	EXPECT_EQ(String::from_utf8(reinterpret_cast<const char *>(data.ptr()), int(data.size())), "hello");
	EXPECT_TRUE(reader->read_file("a/b/d.txt").is_empty());
	EXPECT_EQ(reader->read_file("TOP.TXT", false).size(), 5000);
	EXPECT_TRUE(reader->file_exists("top.txt"));
	EXPECT_FALSE(reader->file_exists("TOP.TXT"));
	EXPECT_TRUE(reader->file_exists("TOP.TXT", false));
	EXPECT_EQ(reader->get_compression_level("top.txt"), 6);
	ErrorCapture capture;
	EXPECT_TRUE(reader->read_file("missing").is_empty());
	EXPECT_EQ(capture.get_shown_errors()[0], "File does not exist in zip archive: missing");
	EXPECT_EQ(reader->close(), OK);
}

TEST_F(ZipTest, ClosedObjectsAndBadArchivesReportTheirState) {
	Ref<ZIPReader> reader = memnew(ZIPReader);
	Ref<ZIPPacker> packer = memnew(ZIPPacker);
	write_bytes("not.zip", "this is no archive");
	ErrorCapture capture;
	EXPECT_EQ(reader->open(host("not.zip")), FAILED);
	EXPECT_EQ(reader->open(host("missing.zip")), FAILED);
	EXPECT_EQ(reader->close(), FAILED);
	EXPECT_TRUE(reader->get_files().is_empty());
	EXPECT_EQ(packer->start_file("x"), FAILED);
	packer->set_compression_level(10);
	EXPECT_EQ(packer->get_compression_level(), -1);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"ZIPReader cannot be closed because it is not open.",
										"ZIPReader must be opened before use.", "ZIPPacker must be opened before use.",
										"Invalid compression level."}));
}

TEST_F(ZipTest, DirectoriesAreWrittenOnce) {
	Ref<ZIPPacker> packer = memnew(ZIPPacker);
	ASSERT_EQ(packer->open(host("d.zip")), OK);
	EXPECT_EQ(packer->add_directory("x", 0555), OK);
	ErrorCapture capture;
	EXPECT_EQ(packer->add_directory("x/"), ERR_CANT_CREATE);
	EXPECT_EQ(capture.get_shown_errors()[0], "Directory 'x/' already exists.");
	packer->set_compression_level(ZIPPacker::COMPRESSION_BEST);
	EXPECT_EQ(packer->start_file("x/f.txt", 0444), OK);
	EXPECT_EQ(packer->write_file(zip_bytes_of("data")), OK);
	packer.unref();
	Ref<ZIPReader> reader = memnew(ZIPReader);
	ASSERT_EQ(reader->open(host("d.zip")), OK);
	EXPECT_EQ(reader->get_files(), (Vector<String>{"x/", "x/f.txt"}));
	EXPECT_EQ(reader->get_compression_level("x/f.txt"), 9);
}

TEST_F(ZipTest, AFullDiskMakesCloseFail) {
	if (!std::filesystem::exists("/dev/full")) {
		GTEST_SKIP() << "no /dev/full on this host";
	}
	Ref<ZIPPacker> packer = memnew(ZIPPacker);
	if (packer->open("/dev/full") != OK) {
		return;
	}
	packer->start_file("big.bin");
	packer->write_file(zip_bytes_of(std::string(200000, 'q')));
	packer->close_file();
	EXPECT_EQ(packer->close(), FAILED);
}

TEST_F(ZipTest, ArchivesMountAsPacks) {
	make_archive("game.ZIP", {{"dir/file.txt", std::string(40, 'f')}, {"project.zorva", "config_version=5\n"}});
	PackedData packs;
	packs.add_pack_source(ZipArchive::get_singleton());
	ASSERT_EQ(packs.mount_pack(host("game.ZIP")), OK);
	Ref<FileAccess> f = FileAccess::open("res://dir/file.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_length(), 40u);
	EXPECT_EQ(f->get_path(), "");
	uint8_t buffer[100];
	EXPECT_EQ(f->get_buffer(buffer, 100), 40u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_buffer(buffer, 100), 0u);
	f->seek(10);
	EXPECT_EQ(f->get_position(), 10u);
	EXPECT_EQ(f->get_8(), 'f');
	EXPECT_TRUE(FileAccess::exists("res://project.zorva"));
	EXPECT_EQ(packs.mount_pack(host("game.pck")), ERR_FILE_UNRECOGNIZED);
}

TEST_F(ZipTest, ArchivesWithEscapingNamesAreNotMounted) {
	make_archive("evil.zip", {{"ok.txt", "x"}, {"../../evil.txt", "x"}});
	PackedData packs;
	packs.add_pack_source(ZipArchive::get_singleton());
	ErrorCapture capture;
	EXPECT_EQ(packs.mount_pack(host("evil.zip")), ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(packs.has_file("res://ok.txt"));
}

} // namespace test_zip_local
