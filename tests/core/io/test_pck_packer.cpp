#include "core/io/pck_packer.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_pack.h"
#include "core/io/packed_data.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

namespace test_pck_packer_local {

const char *const KEY = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";

Vector<uint8_t> bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

class PackTest : public FileFixtureTest {
protected:
	TestOS os;
	PackedData packs;

	void TearDown() override {
		set_pack_key(String("0000000000000000000000000000000000000000000000000000000000000000").hex_decode());
		FileFixtureTest::TearDown();
	}

	String make_pack(const std::string &p_name, bool p_encrypt, const std::string &p_extra_path = "") {
		Ref<PCKPacker> packer = memnew(PCKPacker);
		EXPECT_EQ(
				packer->pck_start(host(p_name), 32, p_encrypt ? KEY : String(std::string(64, '0').c_str()), p_encrypt),
				OK);
		EXPECT_EQ(packer->add_file_from_buffer("res://dir//a.txt", bytes_of("0123456789"), p_encrypt), OK);
		EXPECT_EQ(packer->add_file_from_buffer("project.zorva", bytes_of("config_version=5\n[app]\nv=7\n"), p_encrypt),
				  OK);
		EXPECT_EQ(packer->add_file_from_buffer("dir/sub/b.bin", bytes_of("bb"), false), OK);
		if (!p_extra_path.empty()) {
			EXPECT_EQ(packer->add_file_from_buffer(p_extra_path.c_str(), bytes_of("x"), false), OK);
		}
		EXPECT_EQ(packer->flush(), OK);
		return host(p_name);
	}
};

TEST_F(PackTest, HeaderAndAlignmentAsWritten) {
	make_pack("plain.pck", false);
	const std::string bytes = read_bytes("plain.pck");
	EXPECT_EQ(bytes.substr(0, 8), std::string("ZVPC\x04\x00\x00\x00", 8));
	EXPECT_EQ(bytes.substr(24, 8), std::string("\x80\x00\x00\x00\x00\x00\x00\x00", 8));
	EXPECT_EQ(bytes.substr(128, 10), "0123456789");
	EXPECT_EQ(bytes.substr(138, 22), std::string(22, '\0'));
}

TEST_F(PackTest, MountedFilesReadFromThePack) {
	ASSERT_EQ(packs.mount_pack(make_pack("game.pck", false)), OK);
	EXPECT_TRUE(FileAccess::exists("res://dir/a.txt"));
	EXPECT_FALSE(FileAccess::exists("res://Dir/a.txt"));
	Ref<FileAccess> f = FileAccess::open("res://dir/./a.txt", FileAccess::READ);
	ASSERT_TRUE(f.is_valid());
	uint8_t buf[4];
	EXPECT_EQ(f->get_buffer(buf, 4), 4u);
	EXPECT_EQ(f->get_buffer(buf, 4), 4u);
	EXPECT_EQ(f->get_buffer(buf, 4), 2u);
	EXPECT_TRUE(f->eof_reached());
	EXPECT_EQ(f->get_error(), ERR_FILE_EOF);
	f->seek_end(-4);
	EXPECT_EQ(f->get_position(), 6u);
	EXPECT_EQ(FileAccess::get_size("res://dir/a.txt"), 10);
	EXPECT_EQ(FileAccess::get_modified_time("res://dir"), 0u);
	EXPECT_EQ(FileAccess::set_read_only_attribute("res://dir/a.txt", true), ERR_UNAVAILABLE);
	EXPECT_EQ(FileAccess::get_md5("res://dir/a.txt"), String("0123456789").md5_text());
	// Writing never goes to the pack.
	Error err;
	EXPECT_TRUE(FileAccess::open("res://dir/a.txt", FileAccess::WRITE, &err).is_null());
}

TEST_F(PackTest, EncryptedPacksNeedTheirKey) {
	const String path = make_pack("enc.pck", true);
	ErrorCapture capture;
	EXPECT_EQ(packs.mount_pack(path), ERR_FILE_UNRECOGNIZED);
	set_pack_key(String(KEY).to_lower().hex_decode());
	ASSERT_EQ(packs.mount_pack(path), OK);
	EXPECT_EQ(FileAccess::get_file_as_string("res://dir/a.txt"), "0123456789");
	EXPECT_EQ(FileAccess::get_file_as_string("res://dir/sub/b.bin"), "bb");
}

TEST_F(PackTest, EncryptionWithoutAnExplicitKeyIsRefused) {
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ErrorCapture capture;
	EXPECT_EQ(packer->pck_start(host("x.pck"), 32, String(std::string(64, '0').c_str()), true), ERR_CANT_CREATE);
	ASSERT_EQ(packer->pck_start(host("x.pck")), OK);
	EXPECT_EQ(packer->add_file_from_buffer("a", bytes_of("a"), true), ERR_CANT_CREATE);
	EXPECT_EQ(packer->pck_start(host("x.pck"), 32, "xyz"), ERR_CANT_CREATE);
	EXPECT_EQ(packer->pck_start(host("x.pck"), 0), ERR_CANT_CREATE);
}

TEST_F(PackTest, DirectoryAccessWalksThePackTree) {
	ASSERT_EQ(packs.mount_pack(make_pack("tree.pck", false)), OK);
	Ref<DirAccess> da = DirAccessPack::create();
	EXPECT_EQ(da->get_current_dir(), "res://");
	EXPECT_EQ(da->change_dir("dir/sub"), OK);
	EXPECT_EQ(da->get_current_dir(), "res://dir/sub");
	EXPECT_EQ(da->change_dir(".."), OK);
	EXPECT_EQ(da->get_current_dir(), "res://dir");
	EXPECT_EQ(da->get_files(), Vector<String>{"a.txt"});
	EXPECT_EQ(da->get_directories(), Vector<String>{"sub"});
	EXPECT_TRUE(da->file_exists("sub/b.bin"));
	EXPECT_FALSE(da->file_exists("nothing/b.bin"));
	EXPECT_EQ(da->change_dir("res://"), OK);
	EXPECT_EQ(da->change_dir(".."), ERR_INVALID_PARAMETER);
	EXPECT_EQ(da->get_filesystem_type(), "PCK");
}

TEST_F(PackTest, PacksWithPathsOutsideTheProjectAreRefused) {
	for (const char *bad : {"../escape.txt", "/etc/passwd", "C:/x.txt", "res://a/../../up.txt"}) {
		const String path = make_pack(std::string("bad") + std::to_string(bad[0]) + ".pck", false, bad);
		ErrorCapture capture;
		EXPECT_EQ(packs.mount_pack(path), ERR_FILE_UNRECOGNIZED) << bad;
		EXPECT_FALSE(packs.has_file("res://dir/a.txt")) << bad;
	}
}

TEST_F(PackTest, TruncatedAndHostileDirectoriesAreRefused) {
	const std::string good = read_bytes(make_pack("src.pck", false).utf8().get_data() + root.string().size() + 1);
	const uint64_t dir_offset = uint8_t(good[32]) | uint64_t(uint8_t(good[33])) << 8;
	std::string huge_count = good;
	huge_count[dir_offset] = '\xFF';
	huge_count[dir_offset + 1] = '\xFF';
	huge_count[dir_offset + 2] = '\xFF';
	huge_count[dir_offset + 3] = '\x7F';
	std::string huge_path = good;
	huge_path[dir_offset + 4] = '\xF0';
	huge_path[dir_offset + 7] = '\x7F';
	const std::pair<const char *, std::string> cases[] = {
			{"cut.pck", good.substr(0, good.size() - 10)},
			{"count.pck", huge_count},
			{"path.pck", huge_path},
			{"newer.pck", good.substr(0, 8) + std::string("\x05\x00\x00\x00", 4) + good.substr(12)},
	};
	for (const auto &c : cases) {
		write_bytes(c.first, c.second);
		ErrorCapture capture;
		EXPECT_EQ(packs.mount_pack(host(c.first)), ERR_FILE_UNRECOGNIZED) << c.first;
		EXPECT_FALSE(packs.has_file("res://dir/a.txt")) << c.first;
	}
}

TEST_F(PackTest, PacksAppendedToAFileAreFoundThroughTheTrailer) {
	const std::string pack = read_bytes(make_pack("inner.pck", false).utf8().get_data() + root.string().size() + 1);
	std::string exe = "EXECUTABLE-BYTES" + pack;
	const uint64_t size = pack.size();
	for (int i = 0; i < 8; i++) {
		exe.push_back(char(size >> (8 * i)));
	}
	exe += "ZVPC";
	write_bytes("game.exe", exe);
	ASSERT_EQ(packs.mount_pack(host("game.exe")), OK);
	EXPECT_EQ(FileAccess::get_file_as_string("res://dir/a.txt"), "0123456789");
}

TEST_F(PackTest, ProjectFromAPackLoadsLikeTheFolder) {
	make_pack("proj.pck", false);
	write_bytes("folder/project.zorva", "config_version=5\n[app]\nv=7\n");
	ProjectSettings settings;
	ASSERT_TRUE(settings._load_resource_pack(host("proj.pck"), false, 0, true));
	ASSERT_EQ(settings._load_settings_text("res://project.zorva"), OK);
	const int64_t from_pack = settings.get_setting("app/v");
	settings.set_setting("app/v", Variant());
	ASSERT_EQ(settings._load_settings_text(host("folder/project.zorva")), OK);
	EXPECT_EQ(int64_t(settings.get_setting("app/v")), from_pack);
	Ref<DirAccess> res = DirAccess::create(DirAccess::ACCESS_RESOURCES);
	EXPECT_EQ(res->get_filesystem_type(), "PCK");
	DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, DirAccess::get_creator(DirAccess::ACCESS_FILESYSTEM));
}

} // namespace test_pck_packer_local
