#include "core/io/dir_access.h"

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <vector>

namespace test_dir_access_bind_local {

Variant call_dir_bound(Object *p_object, const char *p_method, std::initializer_list<Variant> p_args) {
	MethodBind *bind = ClassDB::get_method("DirAccess", p_method);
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

Ref<DirAccess> dir_of(const Variant &p_value) {
	return Ref<DirAccess>(Object::cast_to<DirAccess>(p_value.get_validated_object()));
}

class BindTempOS : public TestOS {
public:
	String temp_dir;
	String get_temp_dir() const override { return temp_dir; }
};

class DirAccessBindTest : public FileFixtureTest {
protected:
	BindTempOS os;

	void SetUp() override {
		FileFixtureTest::SetUp();
		os.temp_dir = host("tmp");
		std::filesystem::create_directories(path_of("tmp"));
	}
};

TEST_F(DirAccessBindTest, OpenRecordsTheOutcome) {
	EXPECT_TRUE(dir_of(call_dir_bound(nullptr, "open", {host("missing")})).is_null());
	EXPECT_NE(Error(int(call_dir_bound(nullptr, "get_open_error", {}))), OK);

	write_bytes("sub/.hidden", "x");
	write_bytes("sub/shown", "x");
	Ref<DirAccess> da = dir_of(call_dir_bound(nullptr, "open", {host("sub")}));
	ASSERT_TRUE(da.is_valid());
	EXPECT_EQ(Error(int(call_dir_bound(nullptr, "get_open_error", {}))), OK);
	EXPECT_EQ(String(call_dir_bound(da.ptr(), "get_current_dir", {})), da->get_current_dir(true));

	EXPECT_EQ(PackedStringArray(call_dir_bound(da.ptr(), "get_files", {})), PackedStringArray({"shown"}));
	da->set("include_hidden", true);
	EXPECT_TRUE(da->get_include_hidden());
	EXPECT_EQ(PackedStringArray(call_dir_bound(da.ptr(), "get_files", {})), PackedStringArray({".hidden", "shown"}));

	EXPECT_EQ(Error(int(call_dir_bound(da.ptr(), "copy", {host("sub/shown"), host("sub/copied")}))), OK);
	EXPECT_EQ(read_bytes("sub/copied"), "x");
}

TEST_F(DirAccessBindTest, TemporaryDirectoryGoesWithItsHandle) {
	Ref<DirAccess> temp = dir_of(call_dir_bound(nullptr, "create_temp", {}));
	ASSERT_TRUE(temp.is_valid());
	const std::filesystem::path path(temp->get_current_dir(true).utf8().get_data());
	EXPECT_TRUE(std::filesystem::is_directory(path));
	temp.unref();
	EXPECT_FALSE(std::filesystem::exists(path));
	EXPECT_FALSE(ClassDB::can_instantiate("DirAccess"));
}

} // namespace test_dir_access_bind_local
