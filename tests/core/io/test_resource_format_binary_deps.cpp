#include "core/io/resource_format_binary.h"

#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/core/io/table_resource.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_resource_format_binary_deps_local {

class DepsProbe : public TableResource {
	ZVCLASS(DepsProbe, TableResource);
};

// Its name is as long as "PackedScene", which tests write over it.
class ScenePacked : public TableResource {
	ZVCLASS(ScenePacked, TableResource);
};

class BinaryDependenciesTest : public ResourceProjectTest {
protected:
	Ref<ResourceFormatLoaderBinary> binary;
	ResourceUID::ID ext_id = ResourceUID::INVALID_ID;

	static void SetUpTestSuite() {
		register_table_resource<DepsProbe>();
		register_table_resource<ScenePacked>();
	}
	void SetUp() override {
		ResourceProjectTest::SetUp();
		binary.instantiate();
	}
	void TearDown() override {
		if (ext_id != ResourceUID::INVALID_ID) {
			ResourceUID::get_singleton()->remove_id(ext_id);
		}
		ResourceProjectTest::TearDown();
	}

	Ref<DepsProbe> saved(const char *p_path) {
		Ref<DepsProbe> probe(memnew(DepsProbe));
		probe->values["x"] = int64_t(1);
		EXPECT_EQ(ResourceSaver::save(probe, p_path), OK);
		probe->set_path(p_path);
		return probe;
	}

	// main.res refers to plain.res (no UID) and with_uid.res (a registered UID) and holds one sub-resource.
	void save_main() {
		Ref<DepsProbe> plain = saved("res://plain.res");
		Ref<DepsProbe> with_uid = saved("res://with_uid.res");
		ResourceUID *uids = ResourceUID::get_singleton();
		ext_id = uids->create_id();
		uids->add_id(ext_id, "res://with_uid.res");
		Ref<DepsProbe> sub(memnew(DepsProbe));
		Ref<DepsProbe> main(memnew(DepsProbe));
		main->values["a"] = Variant(static_cast<Object *>(plain.ptr()));
		main->values["b"] = Variant(static_cast<Object *>(with_uid.ptr()));
		main->values["sub"] = Variant(static_cast<Object *>(sub.ptr()));
		ASSERT_EQ(ResourceSaver::save(main, "res://main.res"), OK);
		record_external_uid("res://with_uid.res", ext_id);
	}
	// Stores p_id as the UID of main.res's external entry for p_path, which
	// follows the entry's null-terminated path.
	void record_external_uid(const std::string &p_path, ResourceUID::ID p_id) {
		std::fstream file(path_of("main.res"), std::ios::in | std::ios::out | std::ios::binary);
		const std::string bytes((std::istreambuf_iterator<char>(file)), {});
		const size_t at = bytes.find(p_path + '\0');
		ASSERT_NE(at, std::string::npos);
		char id_bytes[8];
		for (int i = 0; i < 8; i++) {
			id_bytes[i] = char((uint64_t(p_id) >> (8 * i)) & 0xFF);
		}
		file.seekp(std::streamoff(at + p_path.size() + 1));
		file.write(id_bytes, 8);
	}
};

TEST_F(BinaryDependenciesTest, ListsExternalResourcesWithAndWithoutTypes) {
	save_main();
	const String uid_text = ResourceUID::get_singleton()->id_to_text(ext_id);
	List<String> plain_list;
	binary->get_dependencies("res://main.res", &plain_list, false);
	List<String> typed_list;
	binary->get_dependencies("res://main.res", &typed_list, true);
	const std::string uid = uid_text.utf8().get_data();
	const std::vector<std::string> plain_texts = {"res://plain.res", uid + "::::res://with_uid.res"};
	const std::vector<std::string> typed_texts = {"res://plain.res::DepsProbe",
												  uid + "::DepsProbe::res://with_uid.res"};
	std::vector<std::string> plain_seen;
	for (const String &text : plain_list) {
		plain_seen.push_back(text.utf8().get_data());
	}
	std::vector<std::string> typed_seen;
	for (const String &text : typed_list) {
		typed_seen.push_back(text.utf8().get_data());
	}
	EXPECT_EQ(plain_seen, plain_texts);
	EXPECT_EQ(typed_seen, typed_texts);

	List<String> through_loader;
	ResourceLoader::get_dependencies("res://main.res", &through_loader);
	EXPECT_EQ(through_loader.size(), 2);
}

TEST_F(BinaryDependenciesTest, ClassesUsedAreTheKnownRecordTypes) {
	save_main();
	HashSet<StringName> classes;
	binary->get_classes_used("res://main.res", &classes);
	EXPECT_EQ(classes.size(), 1u);
	EXPECT_TRUE(classes.has("DepsProbe"));
}

// The scene classes are not part of this program, so a file that names itself
// a "PackedScene" fails to load after its record types were collected.
TEST_F(BinaryDependenciesTest, SceneThatFailsToLoadKeepsTheRecordTypes) {
	Ref<DepsProbe> sub(memnew(DepsProbe));
	Ref<ScenePacked> main(memnew(ScenePacked));
	main->values["sub"] = Variant(static_cast<Object *>(sub.ptr()));
	ASSERT_EQ(ResourceSaver::save(main, "res://scene.res"), OK);
	std::fstream file(path_of("scene.res"), std::ios::in | std::ios::out | std::ios::binary);
	std::string bytes((std::istreambuf_iterator<char>(file)), {});
	for (size_t at = bytes.find("ScenePacked"); at != std::string::npos; at = bytes.find("ScenePacked", at)) {
		bytes.replace(at, 11, "PackedScene");
	}
	file.seekp(0);
	file.write(bytes.data(), std::streamsize(bytes.size()));
	file.close();

	ErrorCapture capture;
	HashSet<StringName> classes;
	binary->get_classes_used("res://scene.res", &classes);
	EXPECT_EQ(classes.size(), 1u);
	EXPECT_TRUE(classes.has("DepsProbe"));
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_FALSE(errors.empty());
	EXPECT_EQ(errors.back().error, "Condition \"err != OK\" is true.");
}

TEST_F(BinaryDependenciesTest, UnreadableFilesAddNothing) {
	write_file("junk.res", "not a resource");
	ErrorCapture capture;
	List<String> dependencies;
	HashSet<StringName> classes;
	binary->get_dependencies("res://missing.res", &dependencies);
	binary->get_classes_used("res://junk.res", &classes);
	EXPECT_TRUE(dependencies.is_empty());
	EXPECT_TRUE(classes.is_empty());
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors()[0], "Cannot open file 'res://missing.res'.");
}

} // namespace test_resource_format_binary_deps_local
