#include "core/variant/variant.h"

#include "core/io/resource.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <gtest/gtest.h>

namespace test_variant_duplicate_local {

Object *object_of(const Variant &p_value) {
	return p_value.get_validated_object();
}

// A resource holding two sub-resources, one built into its file and one saved
// on its own, so a copy shows which of them the mode copied.
class VariantDupHolder : public Resource {
	ZVCLASS(VariantDupHolder, Resource);

protected:
	bool _set(const StringName &p_name, const Variant &p_value) {
		if (!values.has(p_name)) {
			return false;
		}
		values[p_name] = p_value;
		return true;
	}
	bool _get(const StringName &p_name, Variant &r_value) const {
		const Variant *value = values.getptr(p_name);
		if (value) {
			r_value = *value;
		}
		return value != nullptr;
	}
	void _get_property_list(List<PropertyInfo> *p_list) const {
		p_list->push_back(PropertyInfo(Variant::OBJECT, "built_in"));
		p_list->push_back(PropertyInfo(Variant::OBJECT, "file"));
	}

public:
	Dictionary values;

	VariantDupHolder() {
		values["built_in"] = Variant();
		values["file"] = Variant();
	}
	Object *get_sub(const char *p_name) const { return object_of(values[p_name]); }
};

struct DuplicateSources {
	Ref<VariantDupHolder> holder;
	Ref<Resource> built_in;
	Ref<Resource> file;

	DuplicateSources() {
		built_in.instantiate();
		file.instantiate();
		file->set_path_cache("res://variant_dup_file.res");
		holder.instantiate();
		holder->set_name("holder");
		holder->values["built_in"] = built_in.ptr();
		holder->values["file"] = file.ptr();
	}
};

class VariantDuplicateTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() { ClassDB::register_class<VariantDupHolder>(); }
};

struct DuplicateCase {
	const char *name;
	bool deep;
	DeepDuplicateMode mode;
	// A resource met in a container, and within its copy the two sub-resources.
	bool resource_copied;
	bool built_in_copied;
	bool file_copied;
};

const DuplicateCase DUPLICATE_CASES[] = {
		{"shallow", false, DEEP_DUPLICATE_NONE, false, false, false},
		{"deep without resources", true, DEEP_DUPLICATE_NONE, false, false, false},
		{"deep internal", true, DEEP_DUPLICATE_INTERNAL, true, true, false},
		{"deep all", true, DEEP_DUPLICATE_ALL, true, true, true},
};

// Checks a copy of the holder: whether it is new, and which of its sub-resources are.
void expect_holder_copy(const Variant &p_copy, const DuplicateSources &p_sources, bool p_copied, bool p_built_in,
						bool p_file) {
	const VariantDupHolder *copy = Object::cast_to<VariantDupHolder>(object_of(p_copy));
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy != p_sources.holder.ptr(), p_copied);
	EXPECT_EQ(copy->get_name(), "holder");
	if (p_copied) {
		EXPECT_EQ(copy->get_sub("built_in") != p_sources.built_in.ptr(), p_built_in);
		EXPECT_EQ(copy->get_sub("file") != p_sources.file.ptr(), p_file);
	}
}

Array duplicate_array(const Array &p_source, const DuplicateCase &p_case) {
	return p_case.mode == DEEP_DUPLICATE_NONE ? p_source.duplicate(p_case.deep) : p_source.duplicate_deep(p_case.mode);
}

Dictionary duplicate_dictionary(const Dictionary &p_source, const DuplicateCase &p_case) {
	return p_case.mode == DEEP_DUPLICATE_NONE ? p_source.duplicate(p_case.deep) : p_source.duplicate_deep(p_case.mode);
}

TEST_F(VariantDuplicateTest, ArraysCopyResourcesAsTheModeAsks) {
	for (const DuplicateCase &c : DUPLICATE_CASES) {
		SCOPED_TRACE(c.name);
		const DuplicateSources sources;
		const Array nested{Variant(sources.holder.ptr())};
		const Array source{Variant(sources.holder.ptr()), Variant(sources.file.ptr()), Variant(nested)};
		const Array copy = duplicate_array(source, c);
		ASSERT_EQ(copy.size(), 3);
		expect_holder_copy(copy[0], sources, c.resource_copied, c.built_in_copied, c.file_copied);
		// A resource met directly is copied whatever its path; the mode rules its sub-resources.
		EXPECT_EQ(object_of(copy[1]) != sources.file.ptr(), c.resource_copied);
		const Array nested_copy = copy[2];
		EXPECT_EQ(nested_copy.is_same_instance(nested), !c.deep);
		// One resource met twice within one copy gives one copy.
		EXPECT_EQ(object_of(nested_copy[0]), object_of(copy[0]));
	}
}

TEST_F(VariantDuplicateTest, DictionariesCopyResourceKeysAndValues) {
	for (const DuplicateCase &c : DUPLICATE_CASES) {
		SCOPED_TRACE(c.name);
		const DuplicateSources sources;
		Dictionary source;
		source[Variant(sources.holder.ptr())] = Variant(sources.file.ptr());
		source["nested"] = Array{Variant(sources.holder.ptr())};
		const Dictionary copy = duplicate_dictionary(source, c);
		ASSERT_EQ(copy.size(), 2);
		const Variant *key = copy.next();
		ASSERT_NE(key, nullptr);
		expect_holder_copy(*key, sources, c.resource_copied, c.built_in_copied, c.file_copied);
		EXPECT_EQ(object_of(copy[*key]) != sources.file.ptr(), c.resource_copied);
		const Array nested_copy = copy["nested"];
		EXPECT_EQ(object_of(nested_copy[0]), object_of(*key));
	}
}

TEST_F(VariantDuplicateTest, EachOutermostCopyMakesItsOwnResourceCopies) {
	const DuplicateSources sources;
	const Array source{Variant(sources.holder.ptr())};
	const Array first = source.duplicate_deep(DEEP_DUPLICATE_ALL);
	const Array second = source.duplicate_deep(DEEP_DUPLICATE_ALL);
	EXPECT_NE(object_of(first[0]), object_of(second[0]));
	Dictionary holder;
	holder["r"] = Variant(sources.holder.ptr());
	const Dictionary third = holder.duplicate_deep(DEEP_DUPLICATE_ALL);
	EXPECT_NE(object_of(third["r"]), object_of(first[0]));
}

// At the top the resource itself is copied, deeply (sharing what the mode
// keeps) or shallowly (sharing every sub-resource); other objects are shared.
TEST_F(VariantDuplicateTest, ATopLevelResourceIsCopied) {
	const DuplicateSources sources;
	const Variant value(sources.holder.ptr());
	expect_holder_copy(value.recursive_duplicate(false, DEEP_DUPLICATE_ALL, 0), sources, true, false, false);
	expect_holder_copy(value.recursive_duplicate(true, DEEP_DUPLICATE_INTERNAL, 0), sources, true, true, false);
	expect_holder_copy(value.recursive_duplicate(true, DEEP_DUPLICATE_NONE, 0), sources, true, false, false);
	Object *plain = memnew(Object);
	const Variant other(plain);
	EXPECT_EQ(object_of(other.recursive_duplicate(true, DEEP_DUPLICATE_ALL, 0)), plain);
	memdelete(plain);
}

// A freed object is kept as the value it was, at the top and inside containers,
// without the copy reading the object's memory.
TEST_F(VariantDuplicateTest, AFreedObjectIsNeverRead) {
	Object *gone = memnew(Object);
	const Variant value(gone);
	const Array array{value};
	Dictionary dictionary;
	dictionary["gone"] = value;
	memdelete(gone);
	for (const DuplicateCase &c : DUPLICATE_CASES) {
		SCOPED_TRACE(c.name);
		const Variant top = value.recursive_duplicate(c.deep, c.mode, 0);
		EXPECT_EQ(top.get_type(), Variant::OBJECT);
		EXPECT_EQ(object_of(top), nullptr);
		const Array array_copy = duplicate_array(array, c);
		EXPECT_EQ(array_copy[0].get_type(), Variant::OBJECT);
		EXPECT_EQ(object_of(array_copy[0]), nullptr);
		const Dictionary dictionary_copy = duplicate_dictionary(dictionary, c);
		EXPECT_EQ(object_of(dictionary_copy["gone"]), nullptr);
	}
}

} // namespace test_variant_duplicate_local
