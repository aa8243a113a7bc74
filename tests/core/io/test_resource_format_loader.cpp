#include "core/io/resource_loader.h"

#include "core/io/resource_uid.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_resource_format_loader_local {

// A method that records its arguments as text and answers p_value.
void add_recording_method(const Ref<TableScript> &p_script, const char *p_name, const Variant &p_value,
						  std::vector<std::string> *r_log) {
	p_script->methods[StringName(p_name)] = {
			[p_value, r_log](TableScriptInstance &, const Variant **p_args, int p_count, Callable::CallError &r_error) {
				std::string line;
				for (int i = 0; i < p_count; i++) {
					line += (i ? "," : "") + std::string(p_args[i]->stringify().utf8().get_data());
				}
				r_log->push_back(line);
				r_error.error = Callable::CallError::CALL_OK;
				return p_value;
			},
			0, true};
}

class ResourceFormatLoaderHookTest : public ResourceProjectTest {
protected:
	Ref<TableScript> script;
	Ref<ResourceFormatLoader> loader;

	void SetUp() override {
		ResourceProjectTest::SetUp();
		script.instantiate();
		loader.instantiate();
	}
	void attach() { loader->set_script(Variant(script.ptr())); }
};

TEST_F(ResourceFormatLoaderHookTest, LoadHookAnswerBecomesResourceOrError) {
	Ref<Resource> resource(memnew(Resource));
	Ref<RefCounted> not_resource(memnew(RefCounted));
	const struct {
		Variant answer;
		bool gives_resource;
		Error error;
	} cases[] = {
			{Variant(int64_t(7)), false, ERR_FILE_NOT_FOUND},
			{Variant(int64_t(0)), false, OK},
			{Variant("res://x"), false, OK},
			{Variant(not_resource.ptr()), false, OK},
			{Variant(resource.ptr()), true, OK},
	};
	std::vector<std::string> log;
	attach();
	for (const auto &c : cases) {
		add_recording_method(script, "_load", c.answer, &log);
		Error error = ERR_BUG;
		const Ref<Resource> loaded =
				loader->load("res://a.x", "res://b.x", &error, true, nullptr, ResourceFormatLoader::CACHE_MODE_REPLACE);
		EXPECT_EQ(loaded.ptr(), c.gives_resource ? resource.ptr() : nullptr) << c.answer.stringify().utf8().get_data();
		EXPECT_EQ(error, c.error) << c.answer.stringify().utf8().get_data();
	}
	EXPECT_EQ(log.back(), "res://a.x,res://b.x,true,2");
}

TEST_F(ResourceFormatLoaderHookTest, MissingLoadHookIsReportedOnceForAllLoaders) {
	Ref<ResourceFormatLoader> other(memnew(ResourceFormatLoader));
	ErrorCapture capture;
	Error error = ERR_BUG;
	EXPECT_TRUE(loader->load("res://a.x", "", &error).is_null());
	EXPECT_TRUE(other->load("res://a.x").is_null());
	EXPECT_EQ(error, ERR_BUG) << "the error out stays untouched";
	// The flag is process-wide: an earlier test may have set it already.
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_LE(shown.size(), 1u);
	if (!shown.empty()) {
		EXPECT_EQ(shown[0], "Required virtual method ResourceFormatLoader::_load must be overridden before calling.");
	}
}

TEST_F(ResourceFormatLoaderHookTest, QueryHooksAnswerThroughTheirConversions) {
	std::vector<std::string> log;
	write_file("there.x", "x");
	Array extensions;
	extensions.push_back("abc");
	extensions.push_back(5);
	script->answer("_get_recognized_extensions", extensions);
	add_recording_method(script, "_exists", 0, &log);
	add_recording_method(script, "_handles_type", "yes", &log);
	add_recording_method(script, "_get_resource_type", 12, &log);
	add_recording_method(script, "_get_resource_script_class", "Mine", &log);
	add_recording_method(script, "_get_classes_used", PackedStringArray{"A", "B"}, &log);
	add_recording_method(script, "_get_dependencies", PackedStringArray{"d1", "d2"}, &log);
	attach();

	EXPECT_FALSE(loader->exists("res://there.x")) << "an answer of 0 is false";
	List<String> found;
	loader->get_recognized_extensions_for_type("Thing", &found);
	EXPECT_EQ(found.size(), 2);
	EXPECT_EQ(found.back()->get(), "5");
	EXPECT_TRUE(loader->recognize_path("a/b.ABC"));
	EXPECT_FALSE(loader->recognize_path("a/b.abd"));
	EXPECT_EQ(loader->get_resource_type("res://t.x"), "12");
	EXPECT_EQ(loader->get_resource_script_class("res://t.x"), "Mine");
	HashSet<StringName> classes;
	loader->get_classes_used("res://t.x", &classes);
	EXPECT_TRUE(classes.has("A") && classes.has("B") && classes.size() == 2);
	List<String> dependencies;
	dependencies.push_back("kept");
	loader->get_dependencies("res://t.x", &dependencies, true);
	ASSERT_EQ(dependencies.size(), 3);
	EXPECT_EQ(dependencies.back()->get(), "d2");
	EXPECT_EQ(log, (std::vector<std::string>{"res://there.x", "Thing", "res://t.x", "res://t.x", "res://t.x",
											 "res://t.x,true"}));

	// A path hook decides alone; it receives the type as a name.
	add_recording_method(script, "_recognize_path", true, &log);
	EXPECT_TRUE(loader->recognize_path("a/b.zzz", "Type"));
	EXPECT_EQ(log.back(), "a/b.zzz,Type");
}

TEST_F(ResourceFormatLoaderHookTest, RenameHookGetsTheMapAndAnswersAnError) {
	std::vector<std::string> log;
	HashMap<String, String> renames;
	renames["res://old.x"] = "res://new.x";
	const struct {
		Variant answer;
		Error error;
	} cases[] = {{Variant("5"), ERR_PARAMETER_RANGE_ERROR}, {Variant(), OK}, {Variant(2.9), ERR_UNAVAILABLE}};
	attach();
	for (const auto &c : cases) {
		add_recording_method(script, "_rename_dependencies", c.answer, &log);
		EXPECT_EQ(loader->rename_dependencies("res://a.x", renames), c.error) << c.answer.stringify().utf8().get_data();
	}
	EXPECT_EQ(log.back(), "res://a.x,{ \"res://old.x\": \"res://new.x\" }");
}

TEST_F(ResourceFormatLoaderHookTest, UidHookReplacesTheSideFile) {
	write_file("u.x.uid", "uid://ba\n");
	EXPECT_FALSE(loader->has_own_uid_support());
	EXPECT_EQ(loader->get_resource_uid("res://u.x"), 34);

	script->answer("_get_resource_uid", -1);
	attach();
	EXPECT_TRUE(loader->has_own_uid_support());
	EXPECT_EQ(loader->get_resource_uid("res://u.x"), -1) << "the side file is not read";
	script->answer("_get_resource_uid", "77");
	EXPECT_EQ(loader->get_resource_uid("res://u.x"), 77);
}

// A native extension answers the hooks it implements; each is looked up once
// per object, absent ones included.
TEST_F(ResourceFormatLoaderHookTest, ExtensionHooksAreLookedUpOnce) {
	Ref<Resource> resource(memnew(Resource));
	ScriptTestLibrary library;
	library.implementations[StringName("_get_resource_uid")] = [](const void *const *p_args, void *r_ret) {
		const String &path = *static_cast<const String *>(p_args[0]);
		*static_cast<int64_t *>(r_ret) = path.length();
	};
	library.implementations[StringName("_load")] = [&resource](const void *const *, void *r_ret) {
		*static_cast<Variant *>(r_ret) = Variant(resource.ptr());
	};
	library.attach(loader.ptr());
	EXPECT_TRUE(loader->has_own_uid_support());
	EXPECT_EQ(loader->get_resource_uid("res://abc"), 9);
	EXPECT_EQ(loader->load("res://abc").ptr(), resource.ptr());
	EXPECT_TRUE(loader->exists("res://project.zorva"));
	EXPECT_TRUE(loader->exists("res://project.zorva"));
	std::vector<std::string> names;
	for (const auto &lookup : library.lookups) {
		names.push_back(lookup.first);
	}
	EXPECT_EQ(names, (std::vector<std::string>{"_get_resource_uid", "_load", "_exists"}));
	ScriptTestLibrary::detach(loader.ptr());
}

} // namespace test_resource_format_loader_local
