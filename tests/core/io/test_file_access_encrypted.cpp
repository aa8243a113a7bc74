#include "core/io/file_access_encrypted.h"

#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_file_access_encrypted_local {

Vector<uint8_t> key_of(uint8_t p_fill) {
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(p_fill + i));
	}
	return key;
}

class EncryptedFileTest : public FileFixtureTest {
protected:
	void write(const std::string &p_name, const std::string &p_plain, bool p_magic = true) {
		Ref<FileAccess> base = FileAccess::open(host(p_name), FileAccess::WRITE);
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ASSERT_EQ(fae->open_and_parse(base, key_of(1), FileAccessEncrypted::MODE_WRITE_AES256, p_magic), OK);
		fae->store_buffer(reinterpret_cast<const uint8_t *>(p_plain.data()), p_plain.size());
	}
	Error read(const std::string &p_name, const Vector<uint8_t> &p_key, std::string &r_plain, bool p_magic = true) {
		Ref<FileAccess> base = FileAccess::open(host(p_name), FileAccess::READ);
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		const Error err = fae->open_and_parse(base, p_key, FileAccessEncrypted::MODE_READ, p_magic);
		if (err == OK) {
			r_plain.resize(fae->get_length());
			fae->get_buffer(reinterpret_cast<uint8_t *>(r_plain.data()), r_plain.size());
		}
		return err;
	}
};

TEST_F(EncryptedFileTest, StreamsRoundTripWithTheirLayout) {
	const struct {
		const char *name;
		std::string plain;
		size_t size;
	} cases[] = {{"empty", "", 44}, {"sixteen", std::string(16, 's'), 60}, {"seventeen", std::string(17, 's'), 76}};
	for (const auto &c : cases) {
		write(c.name, c.plain);
		EXPECT_EQ(read_bytes(c.name).size(), c.size) << c.name;
		EXPECT_EQ(read_bytes(c.name).substr(0, 4), "ZVEC");
		std::string plain;
		EXPECT_EQ(read(c.name, key_of(1), plain), OK) << c.name;
		EXPECT_EQ(plain, c.plain);
	}
	write("nomagic", "abc", false);
	std::string plain;
	EXPECT_EQ(read("nomagic", key_of(1), plain, false), OK);
	EXPECT_EQ(plain, "abc");
}

TEST_F(EncryptedFileTest, WrongKeysAndDamageAreCaught) {
	write("data", std::string(40, 'd'));
	std::string plain;
	ErrorCapture capture;
	EXPECT_EQ(read("data", key_of(2), plain), ERR_FILE_CORRUPT);
	const std::string bytes = read_bytes("data");
	write_bytes("cut", bytes.substr(0, bytes.size() - 3));
	EXPECT_EQ(read("cut", key_of(1), plain), ERR_FILE_CORRUPT);
	// A plain length far beyond the file allocates nothing.
	std::string huge = bytes;
	huge[4 + 16 + 7] = '\x7F';
	write_bytes("huge", huge);
	EXPECT_EQ(read("huge", key_of(1), plain), ERR_FILE_CORRUPT);
	Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
	EXPECT_EQ(fae->open_and_parse(FileAccess::open(host("data"), FileAccess::READ), Vector<uint8_t>(),
								  FileAccessEncrypted::MODE_READ),
			  ERR_INVALID_PARAMETER);
}

TEST_F(EncryptedFileTest, PasswordsBecomeHexDigestKeys) {
	{
		Ref<FileAccessEncrypted> fae = memnew(FileAccessEncrypted);
		ASSERT_EQ(fae->open_and_parse_password(FileAccess::open(host("pw"), FileAccess::WRITE), "secret",
											   FileAccessEncrypted::MODE_WRITE_AES256),
				  OK);
		fae->store_8(42);
	}
	const CharString hex = String("secret").md5_text().utf8();
	Vector<uint8_t> key;
	for (int i = 0; i < 32; i++) {
		key.push_back(uint8_t(hex[i]));
	}
	std::string plain;
	EXPECT_EQ(read("pw", key, plain), OK);
	EXPECT_EQ(plain, "*");
}

TEST_F(EncryptedFileTest, ScriptOpenersRecordTheirOutcome) {
	{
		Ref<FileAccess> f = FileAccess::open_encrypted_with_pass(host("s.bin"), FileAccess::WRITE, "pw");
		ASSERT_TRUE(f.is_valid());
		EXPECT_EQ(FileAccess::get_open_error(), OK);
		f->store_string("payload");
	}
	Ref<FileAccess> f = FileAccess::open_encrypted_with_pass(host("s.bin"), FileAccess::READ, "pw");
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(f->get_as_text(), "payload");
	ErrorCapture capture;
	EXPECT_TRUE(FileAccess::open_encrypted_with_pass(host("s.bin"), FileAccess::READ, "wrong").is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_CORRUPT);
	EXPECT_TRUE(FileAccess::_open(host("missing"), FileAccess::READ).is_null());
	EXPECT_EQ(FileAccess::get_open_error(), ERR_FILE_NOT_FOUND);
	{
		Ref<FileAccess> c = FileAccess::open_compressed(host("c.bin"), FileAccess::WRITE);
		ASSERT_TRUE(c.is_valid());
		c->store_string("packed text");
	}
	EXPECT_EQ(read_bytes("c.bin").substr(0, 4), "ZCPF");
	EXPECT_EQ(FileAccess::open_compressed(host("c.bin"), FileAccess::READ)->get_as_text(), "packed text");
}

} // namespace test_file_access_encrypted_local
