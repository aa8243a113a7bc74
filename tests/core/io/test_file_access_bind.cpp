#include "core/io/file_access.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "tests/support/file_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace test_file_access_bind_local {

Variant call_bound(Object *p_object, const char *p_method, std::initializer_list<Variant> p_args) {
	MethodBind *bind = ClassDB::get_method("FileAccess", p_method);
	EXPECT_NE(bind, nullptr) << p_method;
	if (!bind) {
		return Variant();
	}
	std::vector<const Variant *> pointers;
	for (const Variant &arg : p_args) {
		pointers.push_back(&arg);
	}
	Callable::CallError error;
	const Variant result = bind->call(p_object, pointers.data(), int(pointers.size()), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	return result;
}

Ref<FileAccess> handle_of(const Variant &p_value) {
	return Ref<FileAccess>(Object::cast_to<FileAccess>(p_value.get_validated_object()));
}

class FileAccessBindTest : public FileFixtureTest {};

TEST_F(FileAccessBindTest, OpenRecordsTheOutcome) {
	EXPECT_TRUE(handle_of(call_bound(nullptr, "open", {host("missing.txt"), int(FileAccess::READ)})).is_null());
	EXPECT_NE(Error(int(call_bound(nullptr, "get_open_error", {}))), OK);

	write_bytes("a.txt", "x,y\n");
	Ref<FileAccess> f = handle_of(call_bound(nullptr, "open", {host("a.txt"), int(FileAccess::READ)}));
	ASSERT_TRUE(f.is_valid());
	EXPECT_EQ(Error(int(call_bound(nullptr, "get_open_error", {}))), OK);
	const PackedStringArray fields = call_bound(f.ptr(), "get_csv_line", {});
	EXPECT_EQ(fields, PackedStringArray({"x", "y"})) << "the delimiter defaults to ','";
	call_bound(f.ptr(), "seek_end", {});
	EXPECT_EQ(f->get_position(), 4u) << "the offset defaults to 0";

	EXPECT_EQ(String(call_bound(nullptr, "get_file_as_string", {host("missing.txt")})), "");
	EXPECT_NE(Error(int(call_bound(nullptr, "get_open_error", {}))), OK);
}

TEST_F(FileAccessBindTest, StoresTruncateToTheDeclaredWidth) {
	Ref<FileAccess> f = handle_of(call_bound(nullptr, "open", {host("w.bin"), int(FileAccess::WRITE)}));
	ASSERT_TRUE(f.is_valid());
	EXPECT_TRUE(bool(call_bound(f.ptr(), "store_8", {300})));
	EXPECT_TRUE(bool(call_bound(f.ptr(), "store_16", {65537})));
	EXPECT_TRUE(bool(call_bound(f.ptr(), "store_buffer", {PackedByteArray()})));
	call_bound(f.ptr(), "close", {});
	EXPECT_EQ(read_bytes("w.bin"), std::string("\x2c\x01\x00", 3));
}

TEST_F(FileAccessBindTest, CompressedAndTemporaryForms) {
	Ref<FileAccess> f = handle_of(call_bound(nullptr, "open_compressed", {host("c.bin"), int(FileAccess::WRITE)}));
	ASSERT_TRUE(f.is_valid());
	f->store_string("hello");
	f->close();
	EXPECT_EQ(read_bytes("c.bin").substr(0, 4), "ZCPF");
	EXPECT_TRUE(
			handle_of(call_bound(nullptr, "open_compressed", {host("c.bin"), int(FileAccess::READ_WRITE)})).is_null());
	EXPECT_EQ(Error(int(call_bound(nullptr, "get_open_error", {}))), ERR_UNAVAILABLE);

	Ref<FileAccess> temp = handle_of(call_bound(nullptr, "create_temp", {int(FileAccess::WRITE)}));
	ASSERT_TRUE(temp.is_valid());
	const std::filesystem::path temp_path(temp->get_path_absolute().utf8().get_data());
	EXPECT_TRUE(std::filesystem::exists(temp_path));
	temp.unref();
	EXPECT_FALSE(std::filesystem::exists(temp_path)) << "keep defaults to false";
}

TEST(FileAccessBind, ConstantsAndProperty) {
	struct Case {
		const char *name;
		int64_t value;
		const char *enumeration;
	};
	const Case cases[] = {
			{"READ", 1, "ModeFlags"},
			{"WRITE_READ", 7, "ModeFlags"},
			{"COMPRESSION_BROTLI", 4, "CompressionMode"},
			{"UNIX_READ_OWNER", 256, "UnixPermissionFlags"},
			{"UNIX_SET_USER_ID", 2048, "UnixPermissionFlags"},
	};
	for (const Case &c : cases) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("FileAccess", c.name, &found), c.value) << c.name;
		EXPECT_TRUE(found) << c.name;
		EXPECT_EQ(ClassDB::get_integer_constant_enum("FileAccess", c.name), StringName(c.enumeration)) << c.name;
	}
	EXPECT_FALSE(ClassDB::has_integer_constant("FileAccess", "SKIP_PACK"));
	EXPECT_TRUE(ClassDB::is_enum_bitfield("FileAccess", "UnixPermissionFlags"));
	EXPECT_FALSE(ClassDB::is_enum_bitfield("FileAccess", "ModeFlags"));
	EXPECT_TRUE(ClassDB::has_method("FileAccess", "get_extended_attributes_list"));
	EXPECT_FALSE(ClassDB::can_instantiate("FileAccess"));
}

} // namespace test_file_access_bind_local
