#include "core/io/file_access_compressed.h"

#include "core/io/file_access_memory.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_file_access_compressed_local {

class CompressedFileTest : public FileFixtureTest {
protected:
	void write(const std::string &p_name, const std::string &p_plain,
			   Compression::Mode p_mode = Compression::MODE_ZSTD) {
		Ref<FileAccessCompressed> fac = memnew(FileAccessCompressed);
		fac->configure("ZCPF", p_mode);
		ASSERT_EQ(fac->open_internal(host(p_name), FileAccess::WRITE), OK);
		fac->store_buffer(reinterpret_cast<const uint8_t *>(p_plain.data()), p_plain.size());
		fac->close();
	}
	Ref<FileAccessCompressed> reader(const std::string &p_name, Error *r_error = nullptr) {
		Ref<FileAccessCompressed> fac = memnew(FileAccessCompressed);
		fac->configure("ZCPF");
		const Error err = fac->open_internal(host(p_name), FileAccess::READ);
		if (r_error) {
			*r_error = err;
		}
		return fac;
	}
};

std::string pattern(size_t p_size) {
	std::string text;
	for (size_t i = 0; i < p_size; i++) {
		text.push_back(char('a' + (i * 7 + i / 13) % 26));
	}
	return text;
}

TEST_F(CompressedFileTest, ContentsRoundTripAcrossBlocks) {
	for (const size_t size : {size_t(0), size_t(100), size_t(4096), size_t(10000)}) {
		for (const Compression::Mode mode :
			 {Compression::MODE_ZSTD, Compression::MODE_FASTLZ, Compression::MODE_DEFLATE}) {
			const std::string plain = pattern(size);
			write("c.bin", plain, mode);
			Ref<FileAccessCompressed> fac = reader("c.bin");
			ASSERT_TRUE(fac->is_open());
			EXPECT_EQ(fac->get_length(), size);
			std::string back(size + 10, '\0');
			EXPECT_EQ(fac->get_buffer(reinterpret_cast<uint8_t *>(back.data()), back.size()), size);
			EXPECT_TRUE(fac->eof_reached());
			EXPECT_EQ(back.substr(0, size), plain);
		}
	}
}

TEST_F(CompressedFileTest, SeeksDecodeOnlyTheirBlock) {
	const std::string plain = pattern(10000);
	write("s.bin", plain);
	Ref<FileAccessCompressed> fac = reader("s.bin");
	fac->seek(9000);
	EXPECT_EQ(fac->get_8(), uint8_t(plain[9000]));
	fac->seek(10);
	EXPECT_EQ(fac->get_8(), uint8_t(plain[10]));
	fac->seek(10000);
	uint8_t byte;
	EXPECT_EQ(fac->get_buffer(&byte, 1), 0u);
	EXPECT_TRUE(fac->eof_reached());
	ErrorCapture capture;
	fac->seek(10001);
	EXPECT_EQ(capture.get_errors().size(), 1u);
}

TEST_F(CompressedFileTest, HostileHeadersAreRefused) {
	write("good.bin", pattern(9000));
	const std::string good = read_bytes("good.bin");
	std::string zero_block = good;
	zero_block.replace(8, 4, std::string(4, '\0'));
	std::string huge_block_size = good;
	huge_block_size.replace(8, 4, std::string("\x00\x10\x33\x90", 4));
	std::string huge_total = good;
	huge_total.replace(8, 8, std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8));
	std::string huge_block = good;
	huge_block.replace(16, 4, std::string("\xFF\xFF\xFF\x7F", 4));
	const std::pair<const char *, std::string> cases[] = {{"zero", zero_block},
														  {"block_size", huge_block_size},
														  {"total", huge_total},
														  {"block", huge_block},
														  {"cut", good.substr(0, 30)}};
	for (const auto &c : cases) {
		write_bytes(c.first, c.second);
		ErrorCapture capture;
		Error err = OK;
		EXPECT_FALSE(reader(c.first, &err)->is_open()) << c.first;
		EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.first;
	}
	Error err = OK;
	write_bytes("other", "ZCMP");
	reader("other", &err);
	EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
}

TEST_F(CompressedFileTest, ADamagedLaterBlockStopsReading) {
	write("d.bin", pattern(9000));
	std::string bytes = read_bytes("d.bin");
	bytes[bytes.size() - 10] ^= 0x55;
	write_bytes("d.bin", bytes);
	Ref<FileAccessCompressed> fac = reader("d.bin");
	ASSERT_TRUE(fac->is_open());
	std::string back(9000, '\0');
	ErrorCapture capture;
	EXPECT_EQ(fac->get_buffer(reinterpret_cast<uint8_t *>(back.data()), back.size()), UINT64_MAX);
	EXPECT_EQ(fac->get_error(), ERR_FILE_CORRUPT);
}

TEST_F(CompressedFileTest, BrotliCannotWriteAndKeepsThePreviousFile) {
	write("b.bin", "old");
	const std::string before = read_bytes("b.bin");
	ErrorCapture capture;
	write("b.bin", "new", Compression::MODE_BROTLI);
	EXPECT_EQ(read_bytes("b.bin"), before);
	Ref<FileAccessCompressed> fac = memnew(FileAccessCompressed);
	EXPECT_EQ(fac->open_internal(host("b.bin"), FileAccess::READ_WRITE), ERR_UNAVAILABLE);
}

TEST(FileAccessMemory, ReadsAndWritesStayInTheBlock) {
	uint8_t block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
	Ref<FileAccessMemory> fam = memnew(FileAccessMemory);
	fam->open_buffer(block, 10);
	uint8_t out[4];
	EXPECT_EQ(fam->get_buffer(out, 4), 4u);
	EXPECT_EQ(fam->get_buffer(out, 4), 4u);
	ErrorCapture capture;
	EXPECT_EQ(fam->get_buffer(out, 4), 2u);
	EXPECT_TRUE(fam->eof_reached());
	fam->seek(8);
	EXPECT_FALSE(fam->store_buffer(out, 4));
	EXPECT_EQ(fam->get_position(), 10u);
	fam->seek(11);
	EXPECT_EQ(fam->get_position(), 10u);
	fam->seek_end(-3);
	EXPECT_EQ(fam->get_position(), 7u);
	EXPECT_EQ(fam->open_internal("x", FileAccess::READ), ERR_FILE_NOT_FOUND);
}

} // namespace test_file_access_compressed_local
