#include "core/io/resource_loader.h"

#include "core/io/file_access.h"
#include "core/object/script_language.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_resource_loader_script_local {

// A table script whose instances are built on a chosen engine class.
class LoaderBaseScript : public TableScript {
public:
	StringName native_base;
	StringName get_instance_base_type() const override { return native_base; }
};

// Serves the test's scripts for ".tloader" paths.
class ScriptServingLoader : public ResourceFormatLoader {
public:
	HashMap<String, Ref<Script>> scripts;

	Ref<Resource> load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) override {
		const Ref<Script> *script = scripts.getptr(p_path);
		if (r_error) {
			*r_error = script ? OK : ERR_FILE_NOT_FOUND;
		}
		return script ? Ref<Resource>(*script) : Ref<Resource>();
	}
	void get_recognized_extensions(List<String> *r_extensions) const override { r_extensions->push_back("tloader"); }
};

class ResourceLoaderScriptTest : public ResourceProjectTest {
protected:
	Ref<ScriptServingLoader> serving;

	void SetUp() override {
		ResourceProjectTest::SetUp();
		os.set_stderr_enabled(false);
		serving.instantiate();
		ResourceLoader::add_resource_format_loader(serving, true);
		ScriptServer::clear_global_classes();
	}
	void TearDown() override {
		ResourceLoader::remove_script_loaders();
		ScriptServer::clear_global_classes();
		ResourceLoader::remove_resource_format_loader(serving);
		ResourceProjectTest::TearDown();
	}

	Ref<LoaderBaseScript> add_script(const char *p_path, const char *p_native_base) {
		Ref<LoaderBaseScript> script(memnew(LoaderBaseScript));
		script->native_base = p_native_base;
		serving->scripts[p_path] = script;
		return script;
	}
};

// A ".note" file loads as a Resource named after the file's text, through
// a loader the project writes as a script.
TEST_F(ResourceLoaderScriptTest, AGlobalScriptLoaderLoadsItsFiles) {
	Ref<LoaderBaseScript> script = add_script("res://notes.tloader", "ResourceFormatLoader");
	script->answer("_get_recognized_extensions", PackedStringArray{"note"});
	script->answer("_get_resource_type", "Resource", 1);
	script->methods["_load"] = {[](TableScriptInstance &, const Variant **p_args, int, Callable::CallError &r_error) {
									r_error.error = Callable::CallError::CALL_OK;
									const String text = FileAccess::get_file_as_string(*p_args[0]);
									if (text.is_empty()) {
										return Variant(int64_t(ERR_FILE_CORRUPT));
									}
									Ref<Resource> resource(memnew(Resource));
									resource->set_name(text);
									return Variant(resource.ptr());
								},
								4, false};
	add_script("res://other.tloader", "Resource");
	ScriptServer::add_global_class("NoteLoader", "ResourceFormatLoader", "L", "res://notes.tloader", false, false);
	ScriptServer::add_global_class("NotLoader", "ResourceFormatLoader", "L", "res://other.tloader", false, false);
	write_file("a.note", "hello");
	write_file("empty.note", "");

	ErrorCapture capture;
	ResourceLoader::add_script_class_loaders();
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Failed to add a custom resource loader, script 'res://other.tloader' does not "
									   "inherit 'ResourceFormatLoader'."});
	ASSERT_TRUE(ResourceLoader::find_loader_by_script_path("res://notes.tloader").is_valid());
	EXPECT_FALSE(ResourceLoader::add_custom_resource_format_loader("res://notes.tloader")) << "registered already";

	const Ref<Resource> loaded = ResourceLoader::load("res://a.note");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_name(), "hello");
	EXPECT_EQ(loaded->get_path(), "res://a.note");
	EXPECT_EQ(ResourceLoader::load("res://a.note").ptr(), loaded.ptr()) << "cached";
	EXPECT_EQ(ResourceLoader::get_resource_type("res://a.note"), "Resource");
	Error error = OK;
	EXPECT_TRUE(ResourceLoader::load("res://empty.note", "", ResourceFormatLoader::CACHE_MODE_REUSE, &error).is_null());
	EXPECT_EQ(error, ERR_FILE_CORRUPT);

	ResourceLoader::remove_script_loaders();
	EXPECT_TRUE(ResourceLoader::find_loader_by_script_path("res://notes.tloader").is_null());
	EXPECT_FALSE(ResourceLoader::recognize_path("res://a.note"));
}

TEST_F(ResourceLoaderScriptTest, ScriptsThatCannotBeLoadersAreRefused) {
	add_script("res://base.tloader", "Object");
	const struct {
		const char *path;
		const char *error;
	} cases[] = {
			{"res://missing.tloader", "Condition \"res.is_null()\" is true. Returning: false"},
			{"res://base.tloader", "Condition \"!valid_type\" is true. Returning: false"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_FALSE(ResourceLoader::add_custom_resource_format_loader(c.path)) << c.path;
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_FALSE(errors.empty()) << c.path;
		EXPECT_EQ(errors.back().error, c.error);
	}
}

} // namespace test_resource_loader_script_local
