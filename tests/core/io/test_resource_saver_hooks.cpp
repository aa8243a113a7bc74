#include "core/io/resource_saver.h"

#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_resource_saver_hooks_local {

class ResourceSaverHookTest : public ::testing::Test {
protected:
	Ref<TableScript> script;
	Ref<ResourceFormatSaver> saver;
	Ref<Resource> resource;
	// The objects and texts the hooks received, one line per call.
	std::vector<std::string> log;

	void SetUp() override {
		script.instantiate();
		saver.instantiate();
		resource.instantiate();
		resource->set_name("res");
	}
	void attach() { saver->set_script(Variant(script.ptr())); }

	// A hook that logs its arguments (objects by their name) and answers p_value.
	void hook(const char *p_name, const Variant &p_value) {
		std::vector<std::string> *sink = &log;
		script->methods[StringName(p_name)] = {
				[p_value, sink](TableScriptInstance &, const Variant **p_args, int p_count,
								Callable::CallError &r_error) {
					std::string line;
					for (int i = 0; i < p_count; i++) {
						const Resource *object = Object::cast_to<Resource>(p_args[i]->get_validated_object());
						const String text = object ? "<" + object->get_name() + ">" : p_args[i]->stringify();
						line += (i ? "," : "") + std::string(text.utf8().get_data());
					}
					sink->push_back(line);
					r_error.error = Callable::CallError::CALL_OK;
					return p_value;
				},
				0, false};
	}
};

TEST_F(ResourceSaverHookTest, WithoutHooksASaverAcceptsNothingAndReportsNothing) {
	attach();
	ErrorCapture capture;
	EXPECT_FALSE(saver->recognize(resource));
	EXPECT_FALSE(saver->recognize_path(resource, "a.res"));
	EXPECT_EQ(saver->save(resource, "a.res"), ERR_METHOD_NOT_FOUND);
	EXPECT_EQ(saver->set_uid("a.res", 3), ERR_FILE_UNRECOGNIZED);
	List<String> extensions;
	saver->get_recognized_extensions(resource, &extensions);
	EXPECT_TRUE(extensions.is_empty());
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(ResourceSaverHookTest, ScriptHooksGetTheResourceAndAnswerThroughConversions) {
	hook("_recognize", "x");
	Array extensions_answer;
	extensions_answer.push_back("png");
	extensions_answer.push_back(3);
	hook("_get_recognized_extensions", extensions_answer);
	hook("_save", "7");
	hook("_set_uid", 0);
	attach();
	EXPECT_TRUE(saver->recognize(resource)) << "a non-empty string is true";
	List<String> extensions;
	saver->get_recognized_extensions(resource, &extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(extensions.back()->get(), "3");
	EXPECT_TRUE(saver->recognize_path(resource, "a/b.PNG")) << "the default test uses the hook's extensions";
	EXPECT_EQ(saver->save(resource, "a/b.png", ResourceSaver::FLAG_COMPRESS), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(saver->set_uid("a/b.png", int64_t(1) << 40), OK);
	EXPECT_EQ(log, (std::vector<std::string>{"<res>", "<res>", "<res>", "<res>,a/b.png,32", "a/b.png,1099511627776"}));

	// A path hook answers alone, even against a matching extension.
	hook("_recognize_path", 0);
	EXPECT_FALSE(saver->recognize_path(resource, "a/b.png"));
	EXPECT_EQ(log.back(), "<res>,a/b.png");
}

// A script saver is asked like any other by the saver table.
TEST_F(ResourceSaverHookTest, TheTableSavesThroughAScriptSaver) {
	hook("_recognize", true);
	hook("_get_recognized_extensions", PackedStringArray{"tsav"});
	hook("_save", int64_t(OK));
	attach();
	ResourceSaver::add_resource_format_saver(saver, true);
	EXPECT_EQ(ResourceSaver::save(resource, "user://x.tsav"), OK);
	EXPECT_EQ(log.back(), "<res>,user://x.tsav,0");
	EXPECT_EQ(ResourceSaver::save(resource, "user://x.unknown"), ERR_FILE_UNRECOGNIZED);
	ResourceSaver::remove_resource_format_saver(saver);
}

TEST_F(ResourceSaverHookTest, ExtensionHooksGetAPointerToTheReference) {
	ScriptTestLibrary library;
	const Resource *seen = nullptr;
	library.implementations[StringName("_recognize")] = [&seen](const void *const *p_args, void *r_ret) {
		seen = static_cast<const Ref<Resource> *>(p_args[0])->ptr();
		*static_cast<uint8_t *>(r_ret) = 1;
	};
	library.implementations[StringName("_set_uid")] = [](const void *const *p_args, void *r_ret) {
		*static_cast<int64_t *>(r_ret) = *static_cast<const int64_t *>(p_args[1]) == 9 ? OK : FAILED;
	};
	library.attach(saver.ptr());
	EXPECT_TRUE(saver->recognize(resource));
	EXPECT_EQ(seen, resource.ptr());
	EXPECT_EQ(saver->set_uid("a.res", 9), OK);
	EXPECT_EQ(saver->set_uid("a.res", 8), FAILED);
	EXPECT_EQ(saver->save(resource, "a.res"), ERR_METHOD_NOT_FOUND);
	EXPECT_EQ(saver->save(resource, "a.res"), ERR_METHOD_NOT_FOUND);
	std::vector<std::string> names;
	for (const auto &lookup : library.lookups) {
		names.push_back(lookup.first);
	}
	EXPECT_EQ(names, (std::vector<std::string>{"_recognize", "_set_uid", "_save"}));
	ScriptTestLibrary::detach(saver.ptr());
}

} // namespace test_resource_saver_hooks_local
