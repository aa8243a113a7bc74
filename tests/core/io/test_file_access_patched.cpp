#include "core/io/file_access_patched.h"

#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"
#include "core/io/pck_packer.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <zstd.h>

#include <string>

namespace test_file_access_patched_local {

std::string delta_between(const std::string &p_old, const std::string &p_new) {
	ZSTD_CCtx *cctx = ZSTD_createCCtx();
	ZSTD_CCtx_refPrefix(cctx, p_old.data(), p_old.size());
	std::string frame(ZSTD_compressBound(p_new.size()), '\0');
	const size_t written = ZSTD_compress2(cctx, frame.data(), frame.size(), p_new.data(), p_new.size());
	ZSTD_freeCCtx(cctx);
	EXPECT_FALSE(ZSTD_isError(written));
	frame.resize(written);
	return std::string("ZVDL\x01", 5) + frame;
}

class FileAccessPatchedTest : public FileFixtureTest {
protected:
	TestOS os;
	PackedData packs;

	// Mounts a pack whose "dir/a.txt" holds p_base.
	void mount_base(const std::string &p_base) {
		Ref<PCKPacker> packer = memnew(PCKPacker);
		ASSERT_EQ(packer->pck_start(host("base.pck"), 32, String(std::string(64, '0').c_str()), false), OK);
		Vector<uint8_t> bytes;
		for (const char c : p_base) {
			bytes.push_back(uint8_t(c));
		}
		ASSERT_EQ(packer->add_file_from_buffer("dir/a.txt", bytes, false), OK);
		ASSERT_EQ(packer->flush(), OK);
		ASSERT_EQ(packs.mount_pack(host("base.pck")), OK);
	}
	// Registers a patch entry for "dir/a.txt" stored at the start of a file of its own.
	void add_patch(const std::string &p_file, const std::string &p_patch, bool p_bundle = false) {
		write_bytes(p_file, p_patch);
		packs.register_file(host(p_file), "dir/a.txt", 0, p_patch.size(), nullptr, nullptr, false, false, p_bundle,
							true);
	}
	std::string read_all(const Ref<FileAccess> &p_file) {
		const Vector<uint8_t> bytes = p_file->get_buffer(int64_t(p_file->get_length()));
		return std::string(reinterpret_cast<const char *>(bytes.ptr()), size_t(bytes.size()));
	}
};

TEST_F(FileAccessPatchedTest, PatchesApplyInLoadOrder) {
	mount_base("version one");
	Ref<FileAccess> plain = FileAccess::open("res://dir/a.txt", FileAccess::READ);
	ASSERT_TRUE(plain.is_valid());
	EXPECT_EQ(Object::cast_to<FileAccessPatched>(plain.ptr()), nullptr) << "no patch, no patched file";

	add_patch("p1.bin", delta_between("version one", "version two"));
	add_patch("p2.bin", delta_between("version two", "version three!"));
	Ref<FileAccess> patched = FileAccess::open("res://dir/a.txt", FileAccess::READ);
	ASSERT_TRUE(patched.is_valid());
	EXPECT_NE(Object::cast_to<FileAccessPatched>(patched.ptr()), nullptr);
	EXPECT_EQ(read_all(patched), "version three!");
	EXPECT_EQ(patched->get_path(), "");
	patched->seek(0);
	EXPECT_TRUE(patched->store_buffer(reinterpret_cast<const uint8_t *>("V"), 1));
	patched->seek(0);
	EXPECT_EQ(patched->get_8(), 'V');
	EXPECT_EQ(read_bytes("p1.bin").substr(0, 4), "ZVDL") << "writes stay in memory";
}

TEST_F(FileAccessPatchedTest, AFailedPatchIsReportedOnceAndNotRetried) {
	mount_base("base");
	add_patch("p1.bin", delta_between("base", "next"));
	add_patch("p2.bin", std::string("ZVDL\x01", 5));
	Ref<FileAccess> patched = FileAccess::open("res://dir/a.txt", FileAccess::READ);
	ASSERT_TRUE(patched.is_valid());
	ErrorCapture capture;
	EXPECT_EQ(patched->get_length(), 0u);
	EXPECT_TRUE(patched->eof_reached());
	uint8_t byte = 0;
	EXPECT_EQ(patched->get_buffer(&byte, 1), 0u);
	EXPECT_EQ(patched->get_error(), FAILED);
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 2u);
	EXPECT_EQ(shown[1], "Failed to apply delta patch (2 of 2) to \"res://dir/a.txt\".");
}

TEST_F(FileAccessPatchedTest, OpeningNeedsAnOpenBase) {
	Ref<FileAccessPatched> patched = memnew(FileAccessPatched);
	EXPECT_EQ(patched->open_custom(Ref<FileAccess>()), ERR_FILE_CANT_OPEN);
	EXPECT_EQ(patched->get_error(), ERR_FILE_CANT_OPEN);
	patched->close();
	ErrorCapture capture;
	EXPECT_EQ(patched->get_length(), 0u);
	EXPECT_EQ(patched->get_error(), FAILED);
	EXPECT_FALSE(patched->file_exists("x"));
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Condition \"!is_open()\" is true. Returning: FAILED",
										"Condition \"old_file.is_null()\" is true. Returning: false"}));
}

} // namespace test_file_access_patched_local
