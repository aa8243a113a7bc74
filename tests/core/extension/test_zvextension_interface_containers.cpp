#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/math/vector4.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/extension/zvextension_interface_test.h"
#include "tests/support/error_capture.h"
#include "tests/support/same_value.h"

#include <gmock/gmock.h>

namespace test_zvextension_interface_containers_local {

using testing::ElementsAre;

class ZVExtensionInterfaceContainers : public ZVExtensionInterfaceTest {};

// Bounds of both element functions of one packed array type, and copy on
// write through the writable one.
template <typename T>
void check_packed(const char *p_prefix, const T &p_first, const T &p_second) {
	using Index = T *(*)(void *, ZVExtensionInt);
	using IndexConst = const void *(*)(const void *, ZVExtensionInt);
	const std::string prefix = p_prefix;
	const Index index = ZVExtensionInterfaceTest::fetch<Index>((prefix + "_operator_index").c_str());
	const IndexConst index_const =
			ZVExtensionInterfaceTest::fetch<IndexConst>((prefix + "_operator_index_const").c_str());
	Vector<T> array;
	EXPECT_EQ(index(&array, 0), nullptr) << p_prefix << ": no buffer";
	EXPECT_EQ(index_const(&array, 0), nullptr) << p_prefix << ": no buffer";
	array.push_back(p_first);
	array.push_back(p_first);
	const Vector<T> other_holder = array;
	for (const ZVExtensionInt out_of_range : {ZVExtensionInt(-1), ZVExtensionInt(2), ZVExtensionInt(1) << 40}) {
		EXPECT_EQ(index(&array, out_of_range), nullptr) << p_prefix << "[" << out_of_range << "]";
		EXPECT_EQ(index_const(&array, out_of_range), nullptr) << p_prefix << "[" << out_of_range << "]";
	}
	EXPECT_EQ(index_const(&array, 1), other_holder.ptr() + 1) << p_prefix << ": reading keeps the buffer shared";
	T *element = index(&array, 1);
	ASSERT_NE(element, nullptr) << p_prefix;
	*element = p_second;
	EXPECT_TRUE(array[1] == p_second) << p_prefix;
	EXPECT_TRUE(other_holder[1] == p_first) << p_prefix << ": the other holder keeps its copy";
	EXPECT_EQ(index_const(&array, 1), element) << p_prefix;
}

TEST_F(ZVExtensionInterfaceContainers, PackedArrayElementsAreReachedByPointer) {
	check_packed<uint8_t>("packed_byte_array", 1, 2);
	check_packed<int32_t>("packed_int32_array", -1, 7);
	check_packed<int64_t>("packed_int64_array", int64_t(1) << 40, 3);
	check_packed<float>("packed_float32_array", 0.5f, 2.5f);
	check_packed<double>("packed_float64_array", 0.25, 1e300);
	check_packed<String>("packed_string_array", String("a"), String("b"));
	check_packed<Vector2>("packed_vector2_array", Vector2(1, 2), Vector2(3, 4));
	check_packed<Vector3>("packed_vector3_array", Vector3(1, 2, 3), Vector3(4, 5, 6));
	check_packed<Color>("packed_color_array", Color(1, 0, 0, 1), Color(0, 1, 0, 0.5));
	check_packed<Vector4>("packed_vector4_array", Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8));
}

TEST_F(ZVExtensionInterfaceContainers, ReadOnlyElementFunctionsAreSharedByElementSize) {
	const auto same = [](const char *p_a, const char *p_b) {
		return ZVExtension::get_interface_function(p_a) == ZVExtension::get_interface_function(p_b);
	};
	EXPECT_TRUE(same("packed_float32_array_operator_index_const", "packed_int32_array_operator_index_const"));
	for (const char *eight : {"packed_int64_array_operator_index_const", "packed_string_array_operator_index_const",
							  "packed_vector2_array_operator_index_const"}) {
		EXPECT_TRUE(same("packed_float64_array_operator_index_const", eight)) << eight;
	}
	EXPECT_TRUE(same("packed_color_array_operator_index_const", "packed_vector4_array_operator_index_const"));
	EXPECT_FALSE(same("packed_float32_array_operator_index", "packed_int32_array_operator_index"));
	EXPECT_FALSE(same("packed_vector3_array_operator_index_const", "packed_color_array_operator_index_const"));
}

TEST_F(ZVExtensionInterfaceContainers, ArrayElementsAreReachedByPointer) {
	const auto index = fetch<Variant *(*)(void *, ZVExtensionInt)>("array_operator_index");
	const auto index_const = fetch<const Variant *(*)(const void *, ZVExtensionInt)>("array_operator_index_const");
	Array array;
	array.push_back(1);
	array.push_back(2);
	for (const ZVExtensionInt out_of_range : {ZVExtensionInt(-1), ZVExtensionInt(2), ZVExtensionInt(1) << 33}) {
		EXPECT_EQ(index(&array, out_of_range), nullptr) << out_of_range;
		EXPECT_EQ(index_const(&array, out_of_range), nullptr) << out_of_range;
	}
	*index(&array, 1) = String("two");
	EXPECT_TRUE(same_value(*index_const(&array, 1), String("two")));

	array.make_read_only();
	Variant *scratch = index(&array, 0);
	ASSERT_NE(scratch, nullptr);
	EXPECT_TRUE(same_value(*scratch, 1));
	*scratch = 5;
	EXPECT_TRUE(same_value(array[0], 1)) << "a read-only array hands out a scratch copy";
}

TEST_F(ZVExtensionInterfaceContainers, ArraysShareAndType) {
	const auto ref = fetch<void (*)(void *, const void *)>("array_ref");
	const auto set_typed = fetch<void (*)(void *, uint32_t, const void *, const void *)>("array_set_typed");
	Array target;
	target.push_back(1);
	Array source;
	ref(&target, &source);
	source.push_back(String("shared"));
	EXPECT_EQ(target.size(), 1);
	ref(&target, &target);
	EXPECT_EQ(target.size(), 1);

	const StringName no_class;
	const StringName node_class = "Node";
	const Variant no_script;
	Array empty;
	set_typed(&empty, Variant::INT, &no_class, &no_script);
	EXPECT_EQ(empty.get_typed_builtin(), Variant::INT);
	Array filled;
	filled.push_back(1);
	Array fresh;
	const Array second_user = fresh;
	Array untyped;
	struct RefusalCase {
		Array *array;
		uint32_t type;
		const StringName *class_name;
		const char *message;
	} cases[] = {
			{&filled, Variant::INT, &no_class, "Type can only be set when array is empty."},
			{&empty, Variant::FLOAT, &no_class, "Type can only be set once."},
			{&fresh, Variant::INT, &no_class, "Type can only be set when array has no more than one user."},
			{&untyped, Variant::INT, &node_class, "Class names can only be set for type OBJECT"},
	};
	for (RefusalCase &c : cases) {
		ErrorCapture capture;
		set_typed(c.array, c.type, c.class_name, &no_script);
		EXPECT_THAT(capture.get_shown_errors(), ElementsAre(c.message));
	}
}

TEST_F(ZVExtensionInterfaceContainers, DictionaryValuesAreReachedByKey) {
	const auto index = fetch<Variant *(*)(void *, const void *)>("dictionary_operator_index");
	const auto index_const = fetch<const Variant *(*)(const void *, const void *)>("dictionary_operator_index_const");
	const auto set_typed =
			fetch<void (*)(void *, uint32_t, const void *, const void *, uint32_t, const void *, const void *)>(
					"dictionary_set_typed");
	Dictionary entries;
	const Variant key = String("k");
	const Variant missing = 4;
	*index(&entries, &key) = 3;
	EXPECT_TRUE(same_value(*index_const(&entries, &key), 3));
	EXPECT_EQ(entries.size(), 1);
	{
		ErrorCapture capture;
		EXPECT_EQ(index_const(&entries, &missing)->get_type(), Variant::NIL);
	}
	EXPECT_EQ(entries.size(), 1) << "reading does not insert";
	EXPECT_EQ(index(&entries, &missing)->get_type(), Variant::NIL);
	EXPECT_EQ(entries.size(), 2) << "the writable form inserts a Nil";

	const StringName no_class;
	const Variant no_script;
	Dictionary typed;
	set_typed(&typed, Variant::STRING, &no_class, &no_script, Variant::INT, &no_class, &no_script);
	EXPECT_TRUE(typed.is_typed_key() && typed.is_typed_value());
	ErrorCapture capture;
	set_typed(&entries, Variant::STRING, &no_class, &no_script, Variant::INT, &no_class, &no_script);
	EXPECT_THAT(capture.get_shown_errors(), ElementsAre("Type can only be set when dictionary is empty."));
}

} // namespace test_zvextension_interface_containers_local
