#include "core/io/resource_format_binary.h"

#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/core/io/table_resource.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_resource_format_binary_rename_local {

class RenameProbe : public TableResource {
	ZVCLASS(RenameProbe, TableResource);
};

std::string text_of(const String &p_text) {
	return p_text.utf8().get_data();
}

class BinaryRenameTest : public ResourceProjectTest {
protected:
	Ref<ResourceFormatLoaderBinary> binary;
	std::vector<ResourceUID::ID> registered;

	static void SetUpTestSuite() { register_table_resource<RenameProbe>(); }
	void SetUp() override {
		ResourceProjectTest::SetUp();
		binary.instantiate();
		for (const char *folder : {"tex", "images", "scenes"}) {
			std::filesystem::create_directories(path_of(folder));
		}
	}
	void TearDown() override {
		for (ResourceUID::ID id : registered) {
			ResourceUID::get_singleton()->remove_id(id);
		}
		ResourceProjectTest::TearDown();
	}

	Ref<RenameProbe> saved(const String &p_path, int p_value) {
		Ref<RenameProbe> probe(memnew(RenameProbe));
		probe->values["x"] = p_value;
		EXPECT_EQ(ResourceSaver::save(probe, p_path), OK);
		probe->set_path(p_path);
		return probe;
	}

	// p_main refers to res://tex/a.res (value 1) and res://tex/b.res (value 2)
	// and holds a sub-resource; res://images/a.res (value 3) is the rename target.
	void save_main(const String &p_main, uint32_t p_flags = 0) {
		Ref<RenameProbe> a = saved("res://tex/a.res", 1);
		Ref<RenameProbe> b = saved("res://tex/b.res", 2);
		saved("res://images/a.res", 3);
		Ref<RenameProbe> sub(memnew(RenameProbe));
		sub->values["y"] = 9;
		Ref<RenameProbe> main(memnew(RenameProbe));
		main->values["a"] = Variant(static_cast<Object *>(a.ptr()));
		main->values["b"] = Variant(static_cast<Object *>(b.ptr()));
		main->values["sub"] = Variant(static_cast<Object *>(sub.ptr()));
		ASSERT_EQ(ResourceSaver::save(main, p_main, p_flags), OK);
	}

	std::string file_bytes(const std::string &p_relative) {
		std::ifstream in(path_of(p_relative), std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(in)), {});
	}
	// Replaces the first occurrence of p_from (of the same length) in a file.
	void patch(const std::string &p_relative, const std::string &p_from, const std::string &p_to) {
		ASSERT_EQ(p_from.size(), p_to.size());
		std::string bytes = file_bytes(p_relative);
		const size_t at = bytes.find(p_from);
		ASSERT_NE(at, std::string::npos);
		bytes.replace(at, p_from.size(), p_to);
		write_file(p_relative, bytes);
	}
	void patch_u64(const std::string &p_relative, size_t p_at, uint64_t p_value) {
		std::string bytes = file_bytes(p_relative);
		for (int i = 0; i < 8; i++) {
			bytes[p_at + i] = char((p_value >> (8 * i)) & 0xFF);
		}
		write_file(p_relative, bytes);
	}
	static uint32_t u32_at(const std::string &p_bytes, size_t p_at) {
		uint32_t value = 0;
		for (int i = 3; i >= 0; i--) {
			value = (value << 8) | uint8_t(p_bytes[p_at + i]);
		}
		return value;
	}
	static uint64_t u64_at(const std::string &p_bytes, size_t p_at) {
		return uint64_t(u32_at(p_bytes, p_at)) | (uint64_t(u32_at(p_bytes, p_at + 4)) << 32);
	}
	// Where a plain file keeps its import-metadata offset: after the magic,
	// five header words and the type string.
	static size_t metadata_offset_at(const std::string &p_bytes) { return 28 + u32_at(p_bytes, 24); }

	std::vector<std::string> dependencies(const String &p_path) {
		List<String> found;
		binary->get_dependencies(p_path, &found, false);
		std::vector<std::string> texts;
		for (const String &text : found) {
			texts.push_back(text_of(text));
		}
		return texts;
	}
	// The value of the external resource stored under p_property of p_path.
	int referenced_value(const String &p_path, const char *p_property) {
		Ref<RenameProbe> main = ResourceLoader::load(p_path, "", ResourceFormatLoader::CACHE_MODE_IGNORE_DEEP);
		if (main.is_null()) {
			return -1;
		}
		Ref<RenameProbe> target =
				Ref<Resource>(Object::cast_to<Resource>(main->values[p_property].operator Object *()));
		return target.is_valid() ? int(target->values["x"]) : -1;
	}
	bool only_expected_files_in(const std::string &p_folder, size_t p_count) {
		size_t count = 0;
		for (const auto &entry : std::filesystem::directory_iterator(path_of(p_folder))) {
			count += entry.is_regular_file() ? 1 : 0;
		}
		return count == p_count;
	}
	HashMap<String, String> a_to_images() {
		HashMap<String, String> map;
		map["res://tex/a.res"] = "res://images/a.res";
		return map;
	}
};

TEST_F(BinaryRenameTest, MappedPathsAreRewrittenPlainAndCompressed) {
	struct FormCase {
		const char *name;
		uint32_t flags;
		const char *magic;
	};
	const FormCase forms[] = {{"plain", 0, "RSRC"}, {"compressed", ResourceSaver::FLAG_COMPRESS, "RSCC"}};
	for (const FormCase &form : forms) {
		save_main("res://main.res", form.flags);
		ASSERT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), OK) << form.name;
		EXPECT_EQ(file_bytes("main.res").substr(0, 4), form.magic) << form.name;
		const std::vector<std::string> expected = {"res://images/a.res", "res://tex/b.res"};
		EXPECT_EQ(dependencies("res://main.res"), expected) << form.name;
		// The longer path moved every record; the sub-resource still loads.
		Ref<RenameProbe> main = ResourceLoader::load("res://main.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		ASSERT_TRUE(main.is_valid()) << form.name;
		Ref<RenameProbe> sub = Ref<Resource>(Object::cast_to<Resource>(main->values["sub"].operator Object *()));
		ASSERT_TRUE(sub.is_valid()) << form.name;
		EXPECT_EQ(int(sub->values["y"]), 9);
		EXPECT_EQ(referenced_value("res://main.res", "a"), 3) << form.name;
		EXPECT_EQ(referenced_value("res://main.res", "b"), 2) << form.name;
		EXPECT_TRUE(only_expected_files_in(".", 2)) << form.name;
	}
}

TEST_F(BinaryRenameTest, EmptyMapKeepsEveryByte) {
	save_main("res://main.res");
	const std::string before = file_bytes("main.res");
	ASSERT_EQ(binary->rename_dependencies("res://main.res", HashMap<String, String>()), OK);
	EXPECT_EQ(file_bytes("main.res"), before);
}

TEST_F(BinaryRenameTest, ImportMetadataOffsetMovesOnlyWhenSet) {
	save_main("res://main.res");
	const size_t metadata_at = metadata_offset_at(file_bytes("main.res"));
	ASSERT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), OK);
	EXPECT_EQ(u64_at(file_bytes("main.res"), metadata_at), 0u);

	HashMap<String, String> back;
	back["res://images/a.res"] = "res://tex/a.res";
	ASSERT_EQ(binary->rename_dependencies("res://main.res", back), OK);
	patch_u64("main.res", metadata_at, 500);
	ASSERT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), OK);
	// "res://images/a.res" is three bytes longer than "res://tex/a.res".
	EXPECT_EQ(u64_at(file_bytes("main.res"), metadata_at), 503u);
}

TEST_F(BinaryRenameTest, RelativePathsStayRelative) {
	save_main("res://scenes/main.res");
	// Same length with the padding the loader drops at the first zero byte.
	patch("scenes/main.res", std::string("res://tex/a.res\0", 16), std::string("../tex/a.res\0\0\0\0", 16));
	ASSERT_EQ(referenced_value("res://scenes/main.res", "a"), 1);
	ASSERT_EQ(binary->rename_dependencies("res://scenes/main.res", a_to_images()), OK);
	const std::vector<std::string> expected = {"../images/a.res", "res://tex/b.res"};
	EXPECT_EQ(dependencies("res://scenes/main.res"), expected);
	EXPECT_EQ(referenced_value("res://scenes/main.res", "a"), 3);
}

TEST_F(BinaryRenameTest, RegisteredUidsNameTheMatchedPath) {
	save_main("res://main.res");
	ResourceUID *uids = ResourceUID::get_singleton();
	const ResourceUID::ID a_id = uids->create_id();
	const ResourceUID::ID b_id = uids->create_id();
	registered = {a_id, b_id};
	uids->add_id(a_id, "res://tex/a.res");
	uids->add_id(b_id, "res://tex/b.res");
	// Both entries store a stale path; their UIDs name the real ones.
	patch("main.res", std::string("res://tex/a.res\0", 16), std::string("res://old/a.res\0", 16));
	patch("main.res", std::string("res://tex/b.res\0", 16), std::string("res://old/b.res\0", 16));
	const std::string bytes = file_bytes("main.res");
	patch_u64("main.res", bytes.find(std::string("res://old/a.res\0", 16)) + 16, uint64_t(a_id));
	patch_u64("main.res", bytes.find(std::string("res://old/b.res\0", 16)) + 16, uint64_t(b_id));

	ASSERT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), OK);
	// The renamed entry's UID named the old resource and is dropped; the other
	// entry keeps its UID, now beside its registered path.
	const std::vector<std::string> expected = {"res://images/a.res",
											   text_of(uids->id_to_text(b_id)) + "::::res://tex/b.res"};
	EXPECT_EQ(dependencies("res://main.res"), expected);
	EXPECT_EQ(referenced_value("res://main.res", "a"), 3);
}

TEST_F(BinaryRenameTest, FirstFormatVersionIsLoadedAndSavedAgain) {
	save_main("res://main.res");
	std::string bytes = file_bytes("main.res");
	ASSERT_EQ(u32_at(bytes, 20), 6u);
	bytes[20] = 0;
	write_file("main.res", bytes);
	ErrorCapture capture;
	ASSERT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), OK);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "This file is old, so it can't refactor dependencies, opening and resaving 'res://main.res'.");
	EXPECT_EQ(u32_at(file_bytes("main.res"), 20), 6u);
	EXPECT_EQ(referenced_value("res://main.res", "a"), 3);
}

TEST_F(BinaryRenameTest, FailuresLeaveTheFileAsItWas) {
	save_main("res://main.res");
	const std::string good = file_bytes("main.res");
	std::string newer = good;
	newer[20] = 7;
	std::string truncated = good;
	// A string table count the file cannot hold.
	const size_t tables_at = metadata_offset_at(good) + 8 + 4 + 8 + 4 * ResourceLoaderBinary::RESERVED_WORDS;
	truncated[tables_at + 3] = char(0x40);
	struct FailureCase {
		const char *name;
		std::string bytes;
		Error expected;
		std::string message;
	};
	const FailureCase cases[] = {
			{"unknown magic", "JUNKJUNKJUNK", ERR_FILE_UNRECOGNIZED,
			 "Unrecognized binary resource file 'res://main.res'."},
			{"newer format", newer, ERR_FILE_UNRECOGNIZED,
			 "File 'res://main.res' can't be loaded, as it uses a format version (7) or engine version (4.7) which "
			 "are not supported by your engine version (4.7)."},
			{"table beyond the end", truncated, ERR_FILE_CORRUPT, "Premature end of file (EOF): 'res://main.res'."},
	};
	for (const FailureCase &c : cases) {
		write_file("main.res", c.bytes);
		ErrorCapture capture;
		EXPECT_EQ(binary->rename_dependencies("res://main.res", a_to_images()), c.expected) << c.name;
		ASSERT_EQ(capture.get_shown_errors().size(), 1u) << c.name;
		EXPECT_EQ(capture.get_shown_errors()[0], c.message) << c.name;
		EXPECT_EQ(file_bytes("main.res"), c.bytes) << c.name;
		EXPECT_TRUE(only_expected_files_in(".", 2)) << c.name;
	}
	ErrorCapture capture;
	EXPECT_EQ(binary->rename_dependencies("res://absent.res", a_to_images()), ERR_CANT_OPEN);
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0], "Cannot open file 'res://absent.res'.");
}

} // namespace test_resource_format_binary_rename_local
