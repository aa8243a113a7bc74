#include "core/io/resource_importer.h"

#include "core/io/resource_saver.h"
#include "core/object/class_db.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace test_resource_importer_local {

class ResourceImporterTest : public ResourceProjectTest {
protected:
	ResourceFormatImporter importer;

	ResourceFormatImporter::ImportRemapInfo read(const std::string &p_text, Error *r_error, bool *r_valid = nullptr) {
		write_file("asset.png.import", p_text);
		ResourceFormatImporter::ImportRemapInfo info;
		*r_error = importer._get_path_and_type("res://asset.png", info, true, r_valid);
		return info;
	}
};

TEST_F(ResourceImporterTest, ReadsTheRemapSection) {
	Error err = FAILED;
	ResourceFormatImporter::ImportRemapInfo info =
			read("[remap]\nimporter=\"texture\"\ntype=\"Resource\"\nuid=\"uid://ba\"\npath=\"res://.zorva/a.res\"\n"
				 "metadata={\"k\": 1}\n[deps]\nsource_file=\"res://asset.png\"\n",
				 &err);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(info.path, "res://.zorva/a.res");
	EXPECT_EQ(info.type, "Resource");
	EXPECT_EQ(info.importer, "texture");
	EXPECT_EQ(info.uid, 34);
	EXPECT_EQ(info.metadata.get_type(), Variant::DICTIONARY);
	EXPECT_EQ(importer.get_resource_uid("res://asset.png"), 34);
	EXPECT_EQ(importer.get_resource_type("res://asset.png"), "Resource");
	EXPECT_TRUE(importer.recognize_path("res://asset.png", "Anything"));
	EXPECT_FALSE(importer.exists("res://other.png"));
}

TEST_F(ResourceImporterTest, FeatureTaggedPathsAndTheirOrder) {
	os.platform_features.push_back("etc2");
	Error err = FAILED;
	EXPECT_EQ(
			read("[remap]\ntype=\"Resource\"\npath.s3tc=\"res://s3tc.res\"\npath.etc2=\"res://etc2.res\"\n", &err).path,
			"res://etc2.res");
	os.platform_features.push_back("s3tc");
	EXPECT_EQ(
			read("[remap]\ntype=\"Resource\"\npath.s3tc=\"res://s3tc.res\"\npath.etc2=\"res://etc2.res\"\n", &err).path,
			"res://s3tc.res");
	EXPECT_EQ(read("[remap]\ntype=\"Resource\"\npath=\"res://plain.res\"\npath.s3tc=\"res://s3tc.res\"\n", &err).path,
			  "res://plain.res");
}

TEST_F(ResourceImporterTest, MalformedAndIncompleteRemaps) {
	Error err = OK;
	EXPECT_EQ(read("[remap]\npath=\"res://a.res\"\n[deps]\n", &err).type, "");
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	read("[remap]\npath=\"res://a.res\"\n", &err);
	EXPECT_EQ(err, OK) << "a file ending after its remap section is accepted";
	EXPECT_EQ(read("[remap]\ntype=1\nuid=\"uid://<invalid>\"\n", &err).type, "");
	EXPECT_EQ(read("[remap]\ntype=1\nuid=\"uid://<invalid>\"\n", &err).uid, -1);
	bool valid = true;
	read("[remap]\ntype=\"Resource\"\npath=\"res://a.res\"\nvalid=false\n", &err, &valid);
	EXPECT_FALSE(valid);
	EXPECT_FALSE(importer.is_import_valid("res://asset.png"));
	EXPECT_FALSE(importer.is_import_valid("res://none.png"));
	ErrorCapture capture;
	read("[remap]\npath=\n", &err);
	EXPECT_NE(err, OK);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0].rfind("ResourceFormatImporter::load - res://asset.png.import:", 0), 0u);
}

TEST_F(ResourceImporterTest, ImportedAssetsLoadTheConvertedFile) {
	Ref<Resource> converted(memnew(Resource));
	converted->set_name("converted");
	std::filesystem::create_directories(path_of(".zorva/imported"));
	ASSERT_EQ(ResourceSaver::save(converted, "res://.zorva/imported/tex.res"), OK);
	write_file("tex.png.import", "[remap]\ntype=\"Resource\"\npath=\"res://.zorva/imported/tex.res\"\n");
	Ref<Resource> loaded = ResourceLoader::load("res://tex.png");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_name(), "converted");
	EXPECT_EQ(loaded->get_path(), "res://tex.png");
	EXPECT_EQ(ResourceLoader::get_resource_type("res://tex.png"), "Resource");
}

TEST_F(ResourceImporterTest, SetUidRewritesOnlyTheUid) {
	write_file("icon.png.import",
			   "[remap]\ntype=\"Resource\"\npath=\"res://a.res\"\n\n[deps]\nsource_file=\"res://icon.png\"\n");
	EXPECT_EQ(ResourceSaver::set_uid("res://icon.png", 34), OK);
	EXPECT_EQ(importer.get_resource_uid("res://icon.png"), 34);
	EXPECT_EQ(importer.get_resource_type("res://icon.png"), "Resource");
	std::ifstream in(path_of("icon.png.import"));
	const std::string text((std::istreambuf_iterator<char>(in)), {});
	EXPECT_NE(text.find("source_file=\"res://icon.png\""), std::string::npos);
	EXPECT_EQ(ResourceSaver::set_uid("res://none.png", 34), ERR_FILE_NOT_FOUND) << "the remap file's load error";
}

TEST(ResourceImporterClass, IsAbstractWithItsImportOrders) {
	EXPECT_TRUE(ClassDB::class_exists("ResourceImporter"));
	EXPECT_FALSE(ClassDB::can_instantiate("ResourceImporter"));
	EXPECT_EQ(ClassDB::get_integer_constant("ResourceImporter", "IMPORT_ORDER_DEFAULT"), 0);
	EXPECT_EQ(ClassDB::get_integer_constant("ResourceImporter", "IMPORT_ORDER_SCENE"), 100);
}

} // namespace test_resource_importer_local
