#include "core/io/packed_data_container.h"

#include "core/io/marshalls.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/io/resource_test_project.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_packed_data_container_local {

Ref<PackedDataContainer> packed(const Variant &p_data) {
	Ref<PackedDataContainer> container;
	container.instantiate();
	EXPECT_EQ(container->pack(p_data), OK);
	return container;
}

Variant as_variant(const Ref<PackedDataContainer> &p_container) {
	return Variant(static_cast<Object *>(p_container.ptr()));
}

// Reads base[key] the way scripts do.
Variant keyed(const Variant &p_base, const Variant &p_key, bool &r_valid) {
	return p_base.get(p_key, &r_valid);
}

Variant keyed(const Variant &p_base, const Variant &p_key) {
	bool valid = false;
	const Variant value = p_base.get(p_key, &valid);
	EXPECT_TRUE(valid) << String(p_key).utf8().get_data();
	return value;
}

// Every item a script's for loop over p_base would see.
std::vector<Variant> iterate(const Variant &p_base) {
	std::vector<Variant> items;
	Variant position;
	bool valid = true;
	for (bool more = p_base.iter_init(position, valid); valid && more; more = p_base.iter_next(position, valid)) {
		items.push_back(p_base.iter_get(position, valid));
	}
	EXPECT_TRUE(valid);
	return items;
}

::testing::AssertionResult same(const Variant &p_actual, const Variant &p_expected) {
	if (p_actual.get_type() == p_expected.get_type() && p_actual.hash_compare(p_expected)) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << p_actual.stringify().utf8().get_data() << " is not "
										 << p_expected.stringify().utf8().get_data();
}

std::vector<uint8_t> bytes_of(const Vector<uint8_t> &p_data) {
	return std::vector<uint8_t>(p_data.ptr(), p_data.ptr() + p_data.size());
}

uint32_t word_at(const Vector<uint8_t> &p_data, int p_ofs) {
	return load_le_uint32(p_data.ptr() + p_ofs);
}

Vector<uint8_t> buffer_of(const std::vector<uint32_t> &p_words) {
	Vector<uint8_t> data;
	data.resize(int64_t(p_words.size() * 4));
	for (size_t i = 0; i < p_words.size(); i++) {
		store_le_uint32(p_words[i], data.ptrw() + i * 4);
	}
	return data;
}

// A container whose buffer is the given words, as `_set_data` would take them.
Ref<PackedDataContainer> from_words(const std::vector<uint32_t> &p_words) {
	Ref<PackedDataContainer> container;
	container.instantiate();
	container->set("__data__", buffer_of(p_words));
	return container;
}

TEST(PackedDataContainerTest, PackWritesTheBlockLayout) {
	const std::vector<uint8_t> empty_array = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
	const std::vector<uint8_t> empty_dictionary = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
	EXPECT_EQ(bytes_of(packed(Array())->get("__data__")), empty_array);
	EXPECT_EQ(bytes_of(packed(Dictionary())->get("__data__")), empty_dictionary);

	// Equal strings are written once; the second slot points at the first copy.
	Array twice;
	twice.push_back("shared");
	twice.push_back("shared");
	twice.push_back(StringName("shared"));
	const Vector<uint8_t> data = packed(twice)->get("__data__");
	int string_length = 0;
	encode_variant(String("shared"), nullptr, string_length);
	int name_length = 0;
	encode_variant(StringName("shared"), nullptr, name_length);
	EXPECT_EQ(word_at(data, 4), 3u);
	EXPECT_EQ(word_at(data, 8), 20u);
	EXPECT_EQ(word_at(data, 12), 20u);
	EXPECT_EQ(word_at(data, 16), uint32_t(20 + string_length));
	EXPECT_EQ(data.size(), 20 + string_length + name_length);
}

// The stored key hashes are part of the saved buffer: they must never drift.
// "a" is inserted last but its hash sorts it first.
TEST(PackedDataContainerTest, DictionaryBufferIsStable) {
	Dictionary dictionary;
	dictionary["b"] = 1;
	dictionary["a"] = 2;
	const Vector<uint8_t> data = packed(dictionary)->get("__data__");
	std::string hex;
	for (uint8_t byte : bytes_of(data)) {
		static const char DIGITS[] = "0123456789abcdef";
		hex += DIGITS[byte >> 4];
		hex += DIGITS[byte & 15];
	}
	EXPECT_EQ(hex, "ffffffff0200000006b60200200000002c00000007b60200340000004000000004000000010000006100000002000000"
				   "020000000400000001000000620000000200000001000000");
}

TEST(PackedDataContainerTest, NestedValuesReadBackLazily) {
	Array list;
	list.push_back(1);
	list.push_back(2.5);
	list.push_back("text");
	Array inner;
	inner.push_back(true);
	list.push_back(inner);
	Dictionary deep;
	deep["point"] = Vector2(1, 2);
	deep["tint"] = Color(0.25, 0.5, 1, 1);
	Dictionary root;
	root["list"] = list;
	root[7] = deep;
	root["name"] = "text";
	const Ref<PackedDataContainer> container = packed(root);
	const Variant base = as_variant(container);

	EXPECT_EQ(container->size(), 3);
	EXPECT_TRUE(same(keyed(base, "name"), Variant("text")));
	const Variant list_view = keyed(base, "list");
	ASSERT_EQ(list_view.get_type(), Variant::OBJECT);
	EXPECT_TRUE(Object::cast_to<PackedDataContainerRef>(list_view.get_validated_object()) != nullptr);
	EXPECT_EQ(Object::cast_to<PackedDataContainerRef>(list_view.get_validated_object())->size(), 4);
	EXPECT_TRUE(same(keyed(list_view, 0), Variant(1)));
	EXPECT_TRUE(same(keyed(list_view, 1), Variant(2.5)));
	EXPECT_TRUE(same(keyed(list_view, 2), Variant("text")));
	EXPECT_TRUE(same(keyed(keyed(list_view, 3), 0), Variant(true)));
	const Variant deep_view = keyed(base, 7);
	EXPECT_TRUE(same(keyed(deep_view, "point"), Variant(Vector2(1, 2))));
	EXPECT_TRUE(same(keyed(deep_view, "tint"), Variant(Color(0.25, 0.5, 1, 1))));

	// Each read makes a new view of the same block.
	EXPECT_NE(keyed(base, "list").get_validated_object(), list_view.get_validated_object());
	// A view keeps its container alive.
	const Variant held = keyed(keyed(base, "list"), 3);
	EXPECT_TRUE(same(keyed(held, 0), Variant(true)));
}

TEST(PackedDataContainerTest, IterationFollowsTheTables) {
	Array list;
	list.push_back("x");
	list.push_back(3);
	Array nested;
	nested.push_back(list);
	const std::vector<Variant> elements = iterate(keyed(as_variant(packed(nested)), 0));
	ASSERT_EQ(elements.size(), 2u);
	EXPECT_TRUE(same(elements[0], Variant("x")));
	EXPECT_TRUE(same(elements[1], Variant(3)));
	EXPECT_TRUE(iterate(as_variant(packed(Array()))).empty());

	// A dictionary yields its keys in the stored (hash) order.
	Dictionary dictionary;
	for (int i = 0; i < 6; i++) {
		dictionary[vformat("key%d", i)] = i;
	}
	const Ref<PackedDataContainer> container = packed(dictionary);
	const std::vector<Variant> keys = iterate(as_variant(container));
	ASSERT_EQ(keys.size(), 6u);
	uint32_t previous = 0;
	for (const Variant &key : keys) {
		EXPECT_GE(key.recursive_hash(0), previous);
		previous = key.recursive_hash(0);
		EXPECT_TRUE(same(keyed(as_variant(container), key), dictionary[key]));
	}
}

TEST(PackedDataContainerTest, ArrayKeysAreIndices) {
	Array list;
	list.push_back("zero");
	list.push_back("one");
	const Variant base = as_variant(packed(Array(list)));
	struct KeyCase {
		Variant key;
		bool found;
		Variant value;
	};
	const KeyCase cases[] = {
			{1, true, "one"},	   {1.9, true, "one"},		{0, true, "zero"},		  {-1, false, Variant()},
			{2, false, Variant()}, {"1", false, Variant()}, {true, false, Variant()},
	};
	// Keys missing from an array root fall back to the property of that name,
	// which none of these keys names.
	for (const KeyCase &c : cases) {
		bool valid = !c.found;
		const Variant value = keyed(base, c.key, valid);
		EXPECT_EQ(valid, c.found) << String(c.key).utf8().get_data();
		EXPECT_TRUE(same(value, c.value)) << String(c.key).utf8().get_data();
	}
}

TEST(PackedDataContainerTest, MissingRootKeysFallBackToProperties) {
	Dictionary inner;
	inner["k"] = 1;
	Dictionary root;
	root["inner"] = inner;
	const Ref<PackedDataContainer> container = packed(root);
	bool valid = false;
	const Variant buffer = keyed(as_variant(container), "__data__", valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(bytes_of(buffer), bytes_of(container->get("__data__")));
	keyed(keyed(as_variant(container), "inner"), "__data__", valid);
	EXPECT_FALSE(valid);
	keyed(as_variant(container), "absent", valid);
	EXPECT_FALSE(valid);

	// A container key is stored as a block and reads back as a view, so no
	// lookup by value finds it.
	Dictionary by_container;
	by_container[inner] = "found";
	keyed(as_variant(packed(by_container)), inner, valid);
	EXPECT_FALSE(valid);
}

TEST(PackedDataContainerTest, HandlesAndLiveValuesPackAsNil) {
	Ref<PackedDataContainer> other;
	other.instantiate();
	Array list;
	list.push_back(Variant(static_cast<Object *>(other.ptr())));
	list.push_back(Callable());
	const Variant base = as_variant(packed(list));
	EXPECT_EQ(keyed(base, 0).get_type(), Variant::NIL);
	EXPECT_EQ(keyed(base, 1).get_type(), Variant::NIL);
}

TEST(PackedDataContainerTest, RefusalsKeepTheBuffer) {
	const Ref<PackedDataContainer> container = packed(Array());
	{
		ErrorCapture capture;
		EXPECT_EQ(container->pack(5), ERR_INVALID_DATA);
		ASSERT_EQ(capture.get_shown_errors().size(), 1u);
		EXPECT_EQ(capture.get_shown_errors()[0], "PackedDataContainer can pack only Array and Dictionary type.");
	}
	Array loop;
	loop.push_back(loop);
	{
		ErrorCapture capture;
		EXPECT_EQ(container->pack(loop), ERR_INVALID_DATA);
	}
	loop.clear();
	EXPECT_TRUE(same(container->get("__data__"), packed(Array())->get("__data__")));
}

TEST(PackedDataContainerTest, EmptyContainerAnswersNothing) {
	Ref<PackedDataContainer> container;
	container.instantiate();
	ErrorCapture capture;
	EXPECT_EQ(container->size(), 0);
	bool valid = false;
	EXPECT_EQ(keyed(as_variant(container), 0, valid).get_type(), Variant::NIL);
	EXPECT_TRUE(valid);
	const std::vector<std::string> expected = {
			"Condition \"p_ofs + 4 > (uint32_t)data.size()\" is true. Returning: 0",
			"Condition \"p_ofs + 4 > (uint32_t)data.size()\" is true. Returning: Variant()",
	};
	EXPECT_EQ(capture.get_shown_errors(), expected);
}

// Buffers from outside: every read stays inside the bytes it was given.
TEST(PackedDataContainerTest, DamagedBuffersAreNeverReadPastTheirEnd) {
	int nil_length = 0;
	encode_variant(Variant(), nullptr, nil_length);
	struct DamageCase {
		const char *name;
		std::vector<uint32_t> words;
		Variant key;
	};
	const DamageCase cases[] = {
			{"array count beyond the buffer", {0xFFFFFFFE, 1000}, 5},
			{"element offset beyond the buffer", {0xFFFFFFFE, 1, 4000}, 0},
			{"element offset that wraps", {0xFFFFFFFE, 1, 0xFFFFFFFE}, 0},
			{"dictionary table beyond the buffer", {0xFFFFFFFF, 1000}, "k"},
			{"truncated count", {0xFFFFFFFF}, "k"},
			{"undecodable value", {0xFFFFFFFE, 1, 12, 0x7FFFFFFF}, 0},
	};
	for (const DamageCase &c : cases) {
		const Ref<PackedDataContainer> container = from_words(c.words);
		ErrorCapture capture;
		bool valid = true;
		EXPECT_EQ(keyed(as_variant(container), c.key, valid).get_type(), Variant::NIL) << c.name;
		container->size();
		iterate(as_variant(container));
		EXPECT_FALSE(capture.get_shown_errors().empty()) << c.name;
	}
}

class PackedDataContainerFileTest : public ResourceProjectTest {};

TEST_F(PackedDataContainerFileTest, SavedContainerLoadsBackEqual) {
	Array list;
	list.push_back("a");
	list.push_back(PackedInt32Array({1, 2, 3}));
	Dictionary root;
	root["list"] = list;
	root["n"] = 42;
	const Ref<PackedDataContainer> container = packed(root);
	ASSERT_EQ(ResourceSaver::save(container, "res://data.res"), OK);
	const Ref<PackedDataContainer> loaded =
			ResourceLoader::load("res://data.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(bytes_of(loaded->get("__data__")), bytes_of(container->get("__data__")));
	const Variant base = as_variant(loaded);
	EXPECT_TRUE(same(keyed(base, "n"), Variant(42)));
	EXPECT_TRUE(same(keyed(keyed(base, "list"), 1), Variant(PackedInt32Array({1, 2, 3}))));
	EXPECT_EQ(iterate(keyed(base, "list")).size(), 2u);
}

} // namespace test_packed_data_container_local
