#include "core/core_bind_resource_saver.h"

#include "core/io/resource_saver.h"
#include "core/object/class_db.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_core_bind_resource_saver_local {

template <typename T>
Variant as_variant(const Ref<T> &p_ref) {
	return Variant(static_cast<const Object *>(p_ref.ptr()));
}

// Saves ".rec" paths by remembering them; answers with a chosen error.
class RecordingFormatSaver : public ResourceFormatSaver {
	ZVCLASS(RecordingFormatSaver, ResourceFormatSaver);

public:
	Error answer = OK;
	String saved_path;
	String path_while_saving;
	uint32_t saved_flags = 0;

	Error save(const Ref<Resource> &p_resource, const String &p_path, uint32_t p_flags) override {
		saved_path = p_path;
		saved_flags = p_flags;
		path_while_saving = p_resource->get_path();
		return answer;
	}
	Error set_uid(const String &, int64_t) override { return answer; }
	bool recognize(const Ref<Resource> &) const override { return true; }
	void get_recognized_extensions(const Ref<Resource> &, List<String> *p_extensions) const override {
		p_extensions->push_back("rec");
	}
};

class CoreBindResourceSaverTest : public testing::Test {
protected:
	CoreBind::ResourceSaver *saver = memnew(CoreBind::ResourceSaver);
	Ref<RecordingFormatSaver> format{memnew(RecordingFormatSaver)};
	Ref<Resource> resource{memnew(Resource)};

	void SetUp() override { saver->add_resource_format_saver(format, true); }
	void TearDown() override {
		saver->remove_resource_format_saver(format);
		memdelete(saver);
	}

	Variant call(const char *p_method, std::initializer_list<Variant> p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		Callable::CallError error;
		Variant result = saver->callp(p_method, pointers.data(), int(pointers.size()), error);
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
		return result;
	}
};

TEST_F(CoreBindResourceSaverTest, SaveForwardsPathAndFlags) {
	const int64_t flags = CoreBind::ResourceSaver::FLAG_RELATIVE_PATHS | CoreBind::ResourceSaver::FLAG_COMPRESS;
	EXPECT_EQ(flags, 33);
	EXPECT_EQ(Error(int(call("save", {as_variant(resource), "/tmp/a.rec", flags}))), OK);
	EXPECT_EQ(format->saved_path, "/tmp/a.rec");
	EXPECT_EQ(format->saved_flags, 33u);

	resource->set_path("/tmp/own.rec");
	EXPECT_EQ(Error(int(call("save", {as_variant(resource)}))), OK);
	EXPECT_EQ(format->saved_path, "/tmp/own.rec");

	EXPECT_EQ(Error(int(call("save",
							 {as_variant(resource), "/tmp/moved.rec", CoreBind::ResourceSaver::FLAG_CHANGE_PATH}))),
			  OK);
	EXPECT_EQ(format->path_while_saving, "/tmp/moved.rec");
	EXPECT_EQ(resource->get_path(), "/tmp/own.rec");

	EXPECT_EQ(Error(int(call("save", {as_variant(resource), "/tmp/a.unknown"}))), ERR_FILE_UNRECOGNIZED);
	format->answer = ERR_FILE_CANT_WRITE;
	EXPECT_EQ(Error(int(call("save", {as_variant(resource), "/tmp/a.rec"}))), ERR_FILE_CANT_WRITE);
}

TEST_F(CoreBindResourceSaverTest, RefusalsAreReported) {
	ErrorCapture capture;
	const Ref<Resource> unnamed(memnew(Resource));
	EXPECT_EQ(Error(int(call("save", {as_variant(unnamed)}))), ERR_INVALID_PARAMETER);
	EXPECT_EQ(Error(int(call("save", {Variant(), "res://x.rec"}))), ERR_INVALID_PARAMETER);
	EXPECT_EQ(Error(int(call("set_uid", {"", 5}))), ERR_INVALID_PARAMETER);
	EXPECT_TRUE(Vector<String>(call("get_recognized_extensions", {Variant()})).is_empty());
	call("add_resource_format_saver", {Variant()});
	call("remove_resource_format_saver", {as_variant(Ref<RecordingFormatSaver>(memnew(RecordingFormatSaver)))});
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 6u);
	EXPECT_EQ(errors[0].message,
			  "Can't save resource to empty path. Provide non-empty path or a Resource with non-empty resource_path.");
	EXPECT_EQ(errors[1].error, "Required object \"rp_resource\" is null.");
	EXPECT_EQ(errors[1].message, "Can't save empty resource to path 'res://x.rec'.");
	EXPECT_EQ(errors[2].message, "Can't update UID to empty path. Provide non-empty path.");
	EXPECT_EQ(errors[3].error, "Required object \"rp_resource\" is null.");
	EXPECT_EQ(errors[4].error, "Required object \"rp_format_saver\" is null.");
	EXPECT_NE(errors[5].error.find("i >= saver_count"), std::string::npos);
}

TEST_F(CoreBindResourceSaverTest, UidsExtensionsAndFlags) {
	EXPECT_EQ(Error(int(call("set_uid", {"/tmp/a.rec", 7}))), OK);
	const Vector<String> extensions = call("get_recognized_extensions", {as_variant(resource)});
	ASSERT_FALSE(extensions.is_empty());
	EXPECT_EQ(extensions[0], "rec");
	EXPECT_EQ(int64_t(call("get_resource_id_for_path", {"res://a.rec", true})), -1);
	EXPECT_EQ(int64_t(call("get_resource_id_for_path", {"res://a.rec"})), -1);
	EXPECT_EQ(ClassDB::get_integer_constant("ResourceSaver", "FLAG_REPLACE_SUBRESOURCE_PATHS"), 64);
	EXPECT_TRUE(ClassDB::is_enum_bitfield("ResourceSaver", "SaverFlags"));
}

} // namespace test_core_bind_resource_saver_local
