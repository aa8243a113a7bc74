#include "core/io/resource.h"

#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

namespace test_resource_duplicate_local {

// A resource whose properties cover each usage the copy looks at: plain
// stored values, one always and one never copied, and one not stored.
class DupItem : public Resource {
	ZVCLASS(DupItem, Resource);

	static constexpr const char *STORED[] = {"sub", "other", "list", "map", "number", "packed"};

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
		for (const char *name : STORED) {
			p_list->push_back(PropertyInfo(values[name].get_type(), name));
		}
		p_list->push_back(PropertyInfo(Variant::OBJECT, "always", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_ALWAYS_DUPLICATE));
		p_list->push_back(PropertyInfo(Variant::OBJECT, "never", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NEVER_DUPLICATE));
		p_list->push_back(PropertyInfo(Variant::INT, "transient", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR));
	}

public:
	Dictionary values;

	DupItem() {
		for (const char *name : STORED) {
			values[name] = Variant();
		}
		values["always"] = Variant();
		values["never"] = Variant();
		values["transient"] = 0;
	}
	Variant value(const char *p_name) const { return values[p_name]; }
	Ref<DupItem> item(const char *p_name) const {
		return Ref<DupItem>(Object::cast_to<DupItem>(values[p_name].get_validated_object()));
	}
};

Object *object_of(const Variant &p_value) {
	return p_value.get_validated_object();
}

class ResourceDuplicateTest : public ::testing::Test {
protected:
	static void SetUpTestSuite() { ClassDB::register_class<DupItem>(); }

	static Ref<DupItem> make(const String &p_path = String()) {
		Ref<DupItem> item(memnew(DupItem));
		if (!p_path.is_empty()) {
			item->set_path_cache(p_path);
		}
		return item;
	}
	// A source with a built-in and a file sub-resource, in properties and containers.
	static Ref<DupItem> make_source(const Ref<DupItem> &p_built_in, const Ref<DupItem> &p_file) {
		Ref<DupItem> source = make();
		source->values["sub"] = p_built_in.ptr();
		source->values["other"] = p_file.ptr();
		Array list;
		list.push_back(p_built_in.ptr());
		list.push_back(p_built_in.ptr());
		source->values["list"] = list;
		Dictionary map;
		map["file"] = p_file.ptr();
		source->values["map"] = map;
		source->values["number"] = 7;
		source->values["transient"] = 5;
		return source;
	}
	// Cycles through "sub" properties are broken so the test frees everything.
	void TearDown() override {
		for (Ref<DupItem> &item : created) {
			item->values.clear();
		}
	}
	LocalVector<Ref<DupItem>> created;
	Ref<DupItem> keep(const Ref<Resource> &p_resource) {
		Ref<DupItem> item(Object::cast_to<DupItem>(p_resource.ptr()));
		created.push_back(item);
		return item;
	}
};

TEST_F(ResourceDuplicateTest, ModesDecideWhichSubResourcesAreCopied) {
	const struct {
		const char *name;
		bool deep;
		Resource::DeepDuplicateMode mode;
		bool built_in_copied;
		bool file_copied;
		bool containers_new;
	} cases[] = {
			{"duplicate(false)", false, Resource::DEEP_DUPLICATE_INTERNAL, false, false, false},
			{"duplicate(true)", true, Resource::DEEP_DUPLICATE_INTERNAL, true, false, true},
			{"deep NONE", true, Resource::DEEP_DUPLICATE_NONE, false, false, true},
			{"deep ALL", true, Resource::DEEP_DUPLICATE_ALL, true, true, true},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		Ref<DupItem> built_in = make();
		Ref<DupItem> file = make("res://file.res");
		Ref<DupItem> source = make_source(built_in, file);
		const Ref<DupItem> copy = keep(c.mode == Resource::DEEP_DUPLICATE_INTERNAL ? source->duplicate(c.deep)
																				   : source->duplicate_deep(c.mode));
		ASSERT_TRUE(copy.is_valid());
		EXPECT_EQ(int(copy->value("number")), 7);
		EXPECT_EQ(int(copy->value("transient")), 0) << "not stored: the class default";
		EXPECT_EQ(copy->item("sub") != built_in, c.built_in_copied);
		EXPECT_EQ(copy->item("other") != file, c.file_copied);
		const Array list = copy->value("list");
		EXPECT_EQ(list.is_same_instance(source->value("list")), !c.containers_new);
		EXPECT_EQ(object_of(list[0]), object_of(list[1])) << "one sub-resource met twice gives one copy";
		EXPECT_EQ(object_of(list[0]), object_of(copy->value("sub")));
		const Dictionary map = copy->value("map");
		EXPECT_EQ(map.is_same_instance(source->value("map")), !c.containers_new);
		EXPECT_EQ(object_of(map["file"]), object_of(copy->value("other")));
	}
}

TEST_F(ResourceDuplicateTest, UsageFlagsOverrideTheMode) {
	Ref<DupItem> always = make("res://always.res");
	Ref<DupItem> never = make();
	Ref<DupItem> source = make();
	source->values["always"] = always.ptr();
	source->values["never"] = never.ptr();
	const Ref<DupItem> shallow = keep(source->duplicate(false));
	EXPECT_NE(shallow->item("always"), always);
	EXPECT_EQ(shallow->item("never"), never);
	const Ref<DupItem> all = keep(source->duplicate_deep(Resource::DEEP_DUPLICATE_ALL));
	EXPECT_EQ(all->item("never"), never);
}

TEST_F(ResourceDuplicateTest, CyclesResolveToTheCopy) {
	Ref<DupItem> source = make();
	Ref<DupItem> child = make();
	source->values["sub"] = child.ptr();
	child->values["sub"] = source.ptr();
	created.push_back(source);
	const Ref<DupItem> copy = keep(source->duplicate(true));
	const Ref<DupItem> child_copy = keep(copy->item("sub"));
	ASSERT_TRUE(child_copy.is_valid());
	EXPECT_NE(child_copy, child);
	EXPECT_EQ(child_copy->item("sub"), copy);
}

TEST_F(ResourceDuplicateTest, TypedArraysStayTypedAndPackedArraysAreIndependent) {
	Ref<DupItem> source = make();
	Array typed;
	typed.set_typed(Variant::OBJECT, "Resource");
	typed.push_back(make().ptr());
	source->values["list"] = typed;
	PackedInt32Array packed;
	packed.push_back(1);
	source->values["packed"] = packed;
	const Ref<DupItem> copy = keep(source->duplicate(true));
	const Array list = copy->value("list");
	EXPECT_TRUE(list.is_typed());
	EXPECT_EQ(list.get_typed_class_name(), StringName("Resource"));
	PackedInt32Array copied = copy->value("packed");
	copied.set(0, 9);
	EXPECT_EQ(PackedInt32Array(source->value("packed"))[0], 1);
}

TEST_F(ResourceDuplicateTest, DeepModesAndLocalSceneCopiesDoNotMix) {
	Ref<DupItem> source = make();
	ErrorCapture capture;
	EXPECT_TRUE(source->duplicate_deep(Resource::RESOURCE_DEEP_DUPLICATE_MAX).is_null());
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_NE(errors[0].error.find("p_deep_subresources_mode"), std::string::npos) << errors[0].error;
	Node *scene = reinterpret_cast<Node *>(source.ptr());
	EXPECT_TRUE(source->_duplicate({true, Resource::DEEP_DUPLICATE_ALL, scene}).is_null());
	ASSERT_EQ(capture.get_errors().size(), 2u);
	EXPECT_EQ(capture.get_errors()[1].message, "Duplication for local-to-scene can't specify a deep duplicate mode.");
}

TEST_F(ResourceDuplicateTest, LocalSceneCopiesOnlyLocalResources) {
	Ref<DupItem> local = make();
	local->set_local_to_scene(true);
	Ref<DupItem> shared = make();
	Ref<DupItem> source = make();
	source->values["sub"] = local.ptr();
	source->values["other"] = shared.ptr();
	Node *scene = reinterpret_cast<Node *>(source.ptr());
	Resource::RemapCache cache;
	const Ref<DupItem> copy = keep(source->duplicate_for_scene_instance(scene, cache));
	EXPECT_NE(copy->item("sub"), local);
	EXPECT_EQ(copy->item("sub")->get_local_scene(), scene);
	EXPECT_EQ(copy->item("other"), shared);
	EXPECT_EQ(copy->get_local_scene(), scene);

	Resource::RemapCache prepared;
	source->prepare_for_local_scene(scene, prepared);
	EXPECT_EQ(local->get_local_scene(), scene);
	EXPECT_TRUE(prepared.has(local));
	EXPECT_FALSE(prepared.has(shared));
}

TEST_F(ResourceDuplicateTest, VariantDuplicationSharesOneCacheUntilItEnds) {
	Ref<DupItem> item = make();
	const Ref<DupItem> first = keep(item->duplicate_for_variant(true, Resource::DEEP_DUPLICATE_ALL, 1));
	const Ref<DupItem> again = keep(item->duplicate_for_variant(true, Resource::DEEP_DUPLICATE_ALL, 2));
	EXPECT_EQ(first, again);
	Resource::end_variant_duplication();
	const Ref<DupItem> later = keep(item->duplicate_for_variant(true, Resource::DEEP_DUPLICATE_ALL, 1));
	EXPECT_NE(later, first);
	Resource::end_variant_duplication();
}

} // namespace test_resource_duplicate_local
