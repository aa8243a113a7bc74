#include "core/io/resource_saver.h"

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/script_language.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"
#include "tests/support/table_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_resource_saver_script_local {

// A table script whose instances are built on a chosen engine class.
class NativeBaseScript : public TableScript {
public:
	StringName native_base;
	StringName get_instance_base_type() const override { return native_base; }
};

// Loads ".tsaver" files: a path with a script of the test's own is that
// script; a file holding an engine class name is a script built on that class;
// one holding "plain" is a resource that is no script.
class SaverScriptLoader : public ResourceFormatLoader {
public:
	HashMap<String, Ref<Script>> scripts;

	Ref<Resource> load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) override {
		if (const Ref<Script> *script = scripts.getptr(p_path)) {
			if (r_error) {
				*r_error = OK;
			}
			return *script;
		}
		const String text = FileAccess::get_file_as_string(p_path).strip_edges();
		if (r_error) {
			*r_error = text.is_empty() ? ERR_FILE_CANT_OPEN : OK;
		}
		if (text.is_empty()) {
			return Ref<Resource>();
		}
		if (text == "plain") {
			return Ref<Resource>(memnew(Resource));
		}
		Ref<NativeBaseScript> script(memnew(NativeBaseScript));
		script->native_base = StringName(text);
		return script;
	}
	void get_recognized_extensions(List<String> *r_extensions) const override { r_extensions->push_back("tsaver"); }
	bool handles_type(const String &) const override { return true; }
};

class ResourceSaverScriptTest : public ResourceProjectTest {
protected:
	Ref<SaverScriptLoader> loader;

	void SetUp() override {
		ResourceProjectTest::SetUp();
		os.set_stderr_enabled(false);
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader, true);
		ScriptServer::clear_global_classes();
		write_file("a.tsaver", "ResourceFormatSaver");
		write_file("b.tsaver", "ResourceFormatSaver");
		write_file("c.tsaver", "Resource");
		write_file("plain.tsaver", "plain");
	}
	void TearDown() override {
		ResourceSaver::remove_script_savers();
		ScriptServer::clear_global_classes();
		ResourceLoader::remove_resource_format_loader(loader);
		ResourceProjectTest::TearDown();
	}
};

TEST_F(ResourceSaverScriptTest, GlobalClassesBuiltOnTheSaverClassBecomeSavers) {
	ScriptServer::add_global_class("SaverA", "ResourceFormatSaver", "L", "res://a.tsaver", false, false);
	ScriptServer::add_global_class("SaverB", "SaverA", "L", "res://b.tsaver", false, false);
	ScriptServer::add_global_class("NotSaver", "Resource", "L", "res://c.tsaver", false, false);
	// Declared as a saver, but the script's instances are built on Resource.
	ScriptServer::add_global_class("BadSaver", "ResourceFormatSaver", "L", "res://c.tsaver", false, false);

	ErrorCapture capture;
	ResourceSaver::add_custom_savers();
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Failed to add a custom resource saver, script 'res://c.tsaver' does not "
									   "inherit 'ResourceFormatSaver'."});
	for (const char *path : {"res://a.tsaver", "res://b.tsaver"}) {
		const Ref<ResourceFormatSaver> saver = ResourceSaver::find_saver_by_script_path(path);
		ASSERT_TRUE(saver.is_valid()) << path;
		EXPECT_EQ(saver->get_script_instance()->get_script()->get_path(), String(path));
	}
	EXPECT_TRUE(ResourceSaver::find_saver_by_script_path("res://c.tsaver").is_null());

	// A script saver without hooks accepts nothing; the engine's savers still save.
	// (This build's binary saver takes the ".res" file.)
	Ref<Resource> resource(memnew(Resource));
	EXPECT_EQ(ResourceSaver::save(resource, "res://saved.res"), OK);

	ResourceSaver::remove_script_savers();
	EXPECT_TRUE(ResourceSaver::find_saver_by_script_path("res://a.tsaver").is_null());
	EXPECT_TRUE(ResourceSaver::find_saver_by_script_path("res://b.tsaver").is_null());
}

TEST_F(ResourceSaverScriptTest, ScriptsThatCannotBeSaversAreRefused) {
	EXPECT_TRUE(ResourceSaver::add_custom_resource_format_saver("res://a.tsaver"));
	const struct {
		const char *path;
		const char *error;
	} cases[] = {
			{"res://a.tsaver", nullptr},
			{"res://missing.tsaver", "Condition \"res.is_null()\" is true. Returning: false"},
			{"res://plain.tsaver", "Condition \"!res->is_class(\"Script\")\" is true. Returning: false"},
			{"res://c.tsaver", "Condition \"!valid_type\" is true. Returning: false"},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		EXPECT_FALSE(ResourceSaver::add_custom_resource_format_saver(c.path)) << c.path;
		const std::vector<CapturedError> errors = capture.get_errors();
		if (c.error) {
			ASSERT_FALSE(errors.empty()) << c.path;
			EXPECT_EQ(errors.back().error, c.error);
		} else {
			EXPECT_TRUE(errors.empty()) << c.path;
		}
	}
}

// A project's saver script, found through its global class at start-up, writes
// the files it recognises and takes their UIDs.
TEST_F(ResourceSaverScriptTest, AGlobalScriptSaverSavesItsFiles) {
	Ref<NativeBaseScript> script(memnew(NativeBaseScript));
	script->native_base = "ResourceFormatSaver";
	script->answer("_recognize", true, 1);
	script->answer("_get_recognized_extensions", PackedStringArray{"tnote"}, 1);
	script->methods["_save"] = {[](TableScriptInstance &, const Variant **p_args, int, Callable::CallError &r_error) {
									const Resource *resource =
											Object::cast_to<Resource>(p_args[0]->get_validated_object());
									Ref<FileAccess> file = FileAccess::open(*p_args[1], FileAccess::WRITE);
									file->store_string(resource->get_name() + "|" + p_args[2]->stringify());
									r_error.error = Callable::CallError::CALL_OK;
									return Variant(int64_t(OK));
								},
								3, false};
	std::vector<std::string> uids;
	script->methods["_set_uid"] = {
			[&uids](TableScriptInstance &, const Variant **p_args, int, Callable::CallError &r_error) {
				uids.push_back((p_args[0]->stringify() + "=" + p_args[1]->stringify()).utf8().get_data());
				r_error.error = Callable::CallError::CALL_OK;
				return Variant(int64_t(OK));
			},
			2, false};
	loader->scripts["res://notes.tsaver"] = script;
	ScriptServer::add_global_class("NoteSaver", "ResourceFormatSaver", "L", "res://notes.tsaver", false, false);
	ResourceSaver::add_custom_savers();

	Ref<Resource> resource(memnew(Resource));
	resource->set_name("hello");
	EXPECT_EQ(ResourceSaver::save(resource, "res://a.tnote", ResourceSaver::FLAG_COMPRESS), OK);
	EXPECT_EQ(FileAccess::get_file_as_string("res://a.tnote"), "hello|32");
	EXPECT_EQ(ResourceSaver::set_uid("res://a.tnote", 99), OK);
	EXPECT_EQ(uids, std::vector<std::string>{"res://a.tnote=99"});
}

} // namespace test_resource_saver_script_local
