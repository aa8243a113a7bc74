#include "core/config/project_settings.h"

#include "core/io/dir_access.h"
#include "core/io/packed_data.h"
#include "core/io/pck_packer.h"
#include "core/io/resource_uid.h"
#include "core/object/script_language.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace test_project_settings_caches_local {

const char *const PROJECT = "config_version=5\n[application]\nconfig/name=\"Caches\"\n";

Vector<uint8_t> bytes_of(const std::string &p_text) {
	Vector<uint8_t> bytes;
	for (const char c : p_text) {
		bytes.push_back(uint8_t(c));
	}
	return bytes;
}

std::set<std::string> names_of(const HashSet<StringName> &p_names) {
	std::set<std::string> names;
	for (const StringName &name : p_names) {
		names.insert(String(name).utf8().get_data());
	}
	return names;
}

class ProjectCachesTest : public FileFixtureTest {
protected:
	TestOS os;
	PackedData packs;
	ProjectSettings *settings = nullptr;

	void SetUp() override {
		FileFixtureTest::SetUp();
		write_bytes("project/project.zorva", PROJECT);
	}
	void TearDown() override {
		if (settings) {
			memdelete(settings);
		}
		ScriptServer::clear_global_classes();
		DirAccess::set_creator(DirAccess::ACCESS_RESOURCES, DirAccess::get_creator(DirAccess::ACCESS_FILESYSTEM));
		FileFixtureTest::TearDown();
	}
	void set_up_project() {
		settings = memnew(ProjectSettings);
		ASSERT_EQ(settings->setup(host("project"), String()), OK);
	}
};

TEST_F(ProjectCachesTest, SceneGroupsCacheIsReadAtSetUp) {
	write_bytes("project/.zorva/scene_groups_cache.cfg", "[res://a.tscn]\ngroups=[&\"enemies\", \"items\", 5]\n"
														 "[res://b.tscn]\ngroups=[]\n"
														 "[res://c.tscn]\nother=1\n");
	set_up_project();
	const HashMap<StringName, HashSet<StringName>> &cache = settings->get_scene_groups_cache();
	ASSERT_EQ(cache.size(), 3u);
	ASSERT_TRUE(cache.has("res://a.tscn"));
	// Elements that are not names count as the empty name.
	EXPECT_EQ(names_of(cache["res://a.tscn"]), (std::set<std::string>{"", "enemies", "items"}));
	EXPECT_TRUE(cache["res://b.tscn"].is_empty());
	EXPECT_TRUE(cache["res://c.tscn"].is_empty());
}

TEST_F(ProjectCachesTest, MissingSceneGroupsCacheLeavesItEmpty) {
	ErrorCapture capture;
	set_up_project();
	EXPECT_TRUE(settings->get_scene_groups_cache().is_empty());
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

// A pack mounted while the project runs may bring script classes and UIDs: both
// caches are read again and the classes registered with the script server.
TEST_F(ProjectCachesTest, LaterPacksRegisterTheirGlobalClasses) {
	set_up_project();
	const ResourceUID::ID id = 0x1234567;
	const std::string path = "res://enemy.zs";
	std::string uid_cache(4, '\0');
	uid_cache[0] = 1;
	for (int i = 0; i < 8; i++) {
		uid_cache.push_back(char((uint64_t(id) >> (8 * i)) & 0xFF));
	}
	uid_cache += std::string{char(path.size()), 0, 0, 0} + path;
	Ref<PCKPacker> packer = memnew(PCKPacker);
	ASSERT_EQ(packer->pck_start(host("addon.pck"), 32, String(std::string(64, '0').c_str()), false), OK);
	ASSERT_EQ(packer->add_file_from_buffer(
					  "res://.zorva/global_script_class_cache.cfg",
					  bytes_of("list=[{\"class\": &\"Enemy\", \"base\": &\"Node\", \"language\": &\"ZVScript\", "
							   "\"path\": \"res://enemy.zs\", \"is_abstract\": false, \"is_tool\": true}, "
							   "{\"class\": &\"Partial\", \"base\": &\"Node\"}]\n"),
					  false),
			  OK);
	ASSERT_EQ(packer->add_file_from_buffer("res://.zorva/uid_cache.bin", bytes_of(uid_cache), false), OK);
	ASSERT_EQ(packer->flush(), OK);

	EXPECT_FALSE(ScriptServer::is_global_class("Enemy"));
	ASSERT_TRUE(settings->_load_resource_pack(host("addon.pck"), true, 0, false));
	EXPECT_TRUE(ScriptServer::is_global_class("Enemy"));
	EXPECT_EQ(ScriptServer::get_global_class_path("Enemy"), "res://enemy.zs");
	EXPECT_FALSE(ScriptServer::is_global_class("Partial"));
	ResourceUID *uids = ResourceUID::get_singleton();
	EXPECT_TRUE(uids->has_id(id));
	EXPECT_EQ(uids->get_id_path(id), "res://enemy.zs");
	uids->remove_id(id);
}

} // namespace test_project_settings_caches_local
