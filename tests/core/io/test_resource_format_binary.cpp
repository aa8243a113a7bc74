#include "core/io/resource_format_binary.h"

#include "core/io/resource_uid.h"
#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/core/io/table_resource.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace test_resource_format_binary_local {

class BinProbe : public TableResource {
	ZVCLASS(BinProbe, TableResource);
};

Dictionary every_value_type() {
	Dictionary values;
	values["v_bool"] = true;
	values["v_int"] = int64_t(-2147483648LL);
	values["v_int64"] = int64_t(2147483648LL);
	values["v_float"] = 0.5;
	values["v_double"] = 0.1;
	values["v_string"] = String::from_utf8("h\xc3\xa9llo");
	values["v_string_name"] = StringName("name");
	values["v_vector2"] = Vector2(1, 2);
	values["v_vector2i"] = Vector2i(-3, 4);
	values["v_rect2"] = Rect2(1, 2, 3, 4);
	values["v_rect2i"] = Rect2i(1, 2, 3, 4);
	values["v_vector3"] = Vector3(1, 2, 3);
	values["v_vector3i"] = Vector3i(1, 2, 3);
	values["v_vector4"] = Vector4(1, 2, 3, 4);
	values["v_vector4i"] = Vector4i(1, 2, 3, 4);
	values["v_plane"] = Plane(Vector3(0, 1, 0), 2);
	values["v_quaternion"] = Quaternion(0, 0, 0, 1);
	values["v_aabb"] = AABB(Vector3(1, 2, 3), Vector3(4, 5, 6));
	Basis basis;
	basis.rows[0] = Vector3(1, 2, 3);
	values["v_basis"] = basis;
	values["v_transform3d"] = Transform3D(basis, Vector3(7, 8, 9));
	Transform2D t2;
	t2.columns[2] = Vector2(5, 6);
	values["v_transform2d"] = t2;
	Projection projection;
	projection.columns[3] = Vector4(1, 2, 3, 4);
	values["v_projection"] = projection;
	values["v_color"] = Color(0.25, 0.5, 0.75, 1);
	values["v_node_path"] = NodePath("/root/a:b");
	Array array;
	array.push_back(1);
	array.push_back("two");
	values["v_array"] = array;
	Dictionary nested;
	nested["k"] = Vector2(1, 1);
	values["v_dictionary"] = nested;
	values["v_bytes"] = Vector<uint8_t>({1, 2, 3, 4, 5});
	values["v_int32s"] = Vector<int32_t>({1, -2});
	values["v_int64s"] = Vector<int64_t>({int64_t(1) << 40});
	values["v_float32s"] = Vector<float>({0.5f});
	values["v_float64s"] = Vector<double>({0.1});
	values["v_strings"] = Vector<String>({"a", ""});
	values["v_vector2s"] = Vector<Vector2>({Vector2(1, 2)});
	values["v_vector3s"] = Vector<Vector3>({Vector3(1, 2, 3)});
	values["v_vector4s"] = Vector<Vector4>({Vector4(1, 2, 3, 4)});
	values["v_colors"] = Vector<Color>({Color(1, 0, 0, 1)});
	return values;
}

class ResourceFormatBinaryTest : public ResourceProjectTest {
protected:
	static void SetUpTestSuite() { register_table_resource<BinProbe>(); }

	std::string read_bytes(const std::string &p_relative) {
		std::ifstream in(path_of(p_relative), std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), {});
	}
};

TEST_F(ResourceFormatBinaryTest, EveryValueTypeRoundTrips) {
	for (uint32_t flags : {0u, uint32_t(ResourceSaver::FLAG_SAVE_BIG_ENDIAN), uint32_t(ResourceSaver::FLAG_COMPRESS)}) {
		Ref<BinProbe> probe(memnew(BinProbe));
		probe->values = every_value_type();
		const String path = vformat("res://all_%d.res", flags);
		ASSERT_EQ(ResourceSaver::save(probe, path, flags), OK) << flags;
		Ref<BinProbe> loaded = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		ASSERT_TRUE(loaded.is_valid()) << flags;
		const Dictionary expected = every_value_type();
		const Array keys = expected.keys();
		for (int i = 0; i < keys.size(); i++) {
			const Variant value = loaded->values.get(keys[i], Variant());
			EXPECT_EQ(value.get_type(), expected[keys[i]].get_type()) << String(keys[i]).utf8().get_data();
			EXPECT_TRUE(value.hash_compare(expected[keys[i]])) << String(keys[i]).utf8().get_data() << " flags "
															   << flags << ": " << value.stringify().utf8().get_data();
		}
	}
}

TEST_F(ResourceFormatBinaryTest, GoldenBytesOfASmallResource) {
	Ref<BinProbe> probe(memnew(BinProbe));
	probe->values["n"] = int64_t(7);
	ASSERT_EQ(ResourceSaver::save(probe, "res://small.res"), OK);
	// The main resource has no path of its own, so it is stored under an id
	// drawn from the generator seeded with the path's hash.
	const std::string expected =
			std::string("RSRC\0\0\0\0\0\0\0\0\4\0\0\0\7\0\0\0\6\0\0\0", 24) + std::string("\x09\0\0\0BinProbe\0", 13) +
			std::string(8, '\0') + std::string("\3\0\0\0", 4) + std::string(8, '\xff') + std::string(44, '\0') +
			// string table: "resource_local_to_scene", "resource_name", "n", "script"
			std::string("\4\0\0\0", 4) + std::string("\x18\0\0\0resource_local_to_scene\0", 28) +
			std::string("\x0e\0\0\0resource_name\0", 18) + std::string("\2\0\0\0n\0", 6) +
			std::string("\7\0\0\0script\0", 11) +
			// no external resources; one internal: the main resource and its record offset
			std::string("\0\0\0\0\1\0\0\0", 8) + std::string("\x17\0\0\0local://BinProbe_qc3ws\0", 27) +
			std::string("\xd3\0\0\0\0\0\0\0", 8) +
			// the record: its class and two properties, n = INT 7 and script = NIL
			std::string("\x09\0\0\0BinProbe\0", 13) + std::string("\2\0\0\0", 4) +
			std::string("\2\0\0\0\3\0\0\0\7\0\0\0", 12) + std::string("\3\0\0\0\1\0\0\0", 8) + "RSRC";
	EXPECT_EQ(read_bytes("small.res"), expected);
}

TEST_F(ResourceFormatBinaryTest, SubResourcesAndExternalReferencesAndUids) {
	Ref<BinProbe> external(memnew(BinProbe));
	external->values["x"] = int64_t(1);
	ASSERT_EQ(ResourceSaver::save(external, "res://ext.res"), OK);
	external->set_path("res://ext.res");

	Ref<BinProbe> sub(memnew(BinProbe));
	sub->values["y"] = int64_t(2);
	Ref<BinProbe> main(memnew(BinProbe));
	main->values["sub"] = Variant(static_cast<Object *>(sub.ptr()));
	main->values["ext"] = Variant(static_cast<Object *>(external.ptr()));
	ASSERT_EQ(ResourceSaver::save(main, "res://main.res"), OK);
	EXPECT_TRUE(sub->get_scene_unique_id().begins_with("BinProbe_"));

	ResourceUID *uids = ResourceUID::get_singleton();
	const ResourceUID::ID id = uids->create_id();
	ASSERT_EQ(ResourceSaver::set_uid("res://main.res", id), OK);
	uids->add_id(id, "res://main.res");
	Ref<Resource> through_uid = ResourceLoader::load(uids->id_to_text(id));
	Ref<BinProbe> loaded = ResourceLoader::load("res://main.res");
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(through_uid, Ref<Resource>(loaded));
	EXPECT_EQ(ResourceLoader::get_resource_type("res://main.res"), "BinProbe");
	Ref<ResourceFormatLoaderBinary> binary(memnew(ResourceFormatLoaderBinary));
	EXPECT_EQ(binary->get_resource_uid("res://main.res"), id);

	Ref<BinProbe> loaded_sub(Object::cast_to<BinProbe>(loaded->values["sub"].get_validated_object()));
	ASSERT_TRUE(loaded_sub.is_valid());
	EXPECT_EQ(loaded_sub->get_path(), "res://main.res::" + sub->get_scene_unique_id());
	EXPECT_EQ(int64_t(loaded_sub->values["y"]), 2);
	EXPECT_EQ(Object::cast_to<Resource>(loaded->values["ext"].get_validated_object()), external.ptr())
			<< "the external reference resolves to the cached resource";
	uids->remove_id(id);
}

TEST_F(ResourceFormatBinaryTest, AFailedSaveKeepsThePreviousFile) {
	// The longest name the file system takes leaves no room for the temporary
	// sibling, so both rewrites fail before the file is touched.
	const std::string name = std::string(251, 'k') + ".res";
	const String path = "res://" + String::from_utf8(name.c_str());
	Ref<BinProbe> probe(memnew(BinProbe));
	probe->values["n"] = int64_t(1);
	ASSERT_EQ(ResourceSaver::save(probe, "res://short.res"), OK);
	std::filesystem::copy_file(path_of("short.res"), path_of(name));
	const std::string before = read_bytes(name);
	ASSERT_FALSE(before.empty());
	ErrorCapture capture;
	probe->values["n"] = int64_t(2);
	EXPECT_NE(ResourceSaver::save(probe, path), OK);
	EXPECT_NE(ResourceSaver::set_uid(path, 5), OK);
	EXPECT_EQ(read_bytes(name), before);
}

TEST_F(ResourceFormatBinaryTest, CorruptFilesAreRefusedWithTheirError) {
	Ref<BinProbe> probe(memnew(BinProbe));
	probe->values["n"] = int64_t(7);
	ASSERT_EQ(ResourceSaver::save(probe, "res://good.res"), OK);
	const std::string good = read_bytes("good.res");
	const struct {
		std::string bytes;
		Error error;
		const char *message;
	} cases[] = {
			{"XXXX" + good.substr(4), ERR_FILE_UNRECOGNIZED, "Unrecognized binary resource file: 'res://bad.res'."},
			{good.substr(0, 20) + std::string("\7\0\0\0", 4) + good.substr(24), ERR_FILE_UNRECOGNIZED, nullptr},
			{good.substr(0, 120), ERR_FILE_CORRUPT, "Premature end of file (EOF): 'res://bad.res'."},
			// The string table claims 2^30 entries.
			{good.substr(0, 105) + std::string("\0\0\0\x40", 4) + good.substr(109), ERR_FILE_CORRUPT,
			 "Premature end of file (EOF): 'res://bad.res'."},
			// The record's value tag 25 is unknown.
			{good.substr(0, good.size() - 12) + std::string("\2\0\0\0\x19\0\0\0\7\0\0\0", 12) + "RSRC",
			 ERR_FILE_CORRUPT, nullptr},
	};
	for (const auto &c : cases) {
		write_file("bad.res", c.bytes);
		ErrorCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://bad.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_EQ(err, c.error);
		if (c.message) {
			const std::vector<std::string> shown = capture.get_shown_errors();
			ASSERT_FALSE(shown.empty());
			EXPECT_EQ(shown[0], c.message);
		}
	}
}

TEST_F(ResourceFormatBinaryTest, ExternalPathsOutsideTheProjectAreRefused) {
	Ref<BinProbe> outside(memnew(BinProbe));
	outside->values["x"] = int64_t(1);
	ASSERT_EQ(ResourceSaver::save(outside, "res://outside.res"), OK);
	outside->set_path_cache("/etc/outside.res");
	Ref<BinProbe> main(memnew(BinProbe));
	main->values["ext"] = Variant(static_cast<Object *>(outside.ptr()));
	ASSERT_EQ(ResourceSaver::save(main, "res://refers.res"), OK);
	ErrorCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://refers.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_MISSING_DEPENDENCIES);
	ASSERT_FALSE(capture.get_shown_errors().empty());
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "'res://refers.res': External resource path outside the project refused: '/etc/outside.res'.");
}

} // namespace test_resource_format_binary_local
