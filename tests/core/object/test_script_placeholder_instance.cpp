#include "core/object/script_language_extension.h"
#include "tests/core/object/test_script_doubles.h"
#include "tests/support/same_value.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_script_placeholder_instance_local {

// A script whose only default is "speed" = 10, with the constant MAX = 5, and
// a switch for the placeholder fallback; it counts the placeholders erased.
struct PlaceholderTestScript {
	Ref<ScriptExtension> script;
	ScriptTestInstance *overrides = memnew(ScriptTestInstance);
	bool fallback = false;
	std::vector<uint64_t> erased;

	PlaceholderTestScript() {
		script.instantiate();
		overrides->methods["_has_property_default_value"] = [](const Variant **p_args, int) {
			return Variant(p_args[0]->operator StringName() == StringName("speed"));
		};
		overrides->answer("_get_property_default_value", 10);
		overrides->methods["_is_placeholder_fallback_enabled"] = [this](const Variant **, int) {
			return Variant(fallback);
		};
		Dictionary constants;
		constants["MAX"] = 5;
		overrides->answer("_get_constants", constants);
		overrides->methods["_has_method"] = [](const Variant **p_args, int) {
			return Variant(p_args[0]->operator StringName() == StringName("run"));
		};
		overrides->answer("_get_base_script", Variant());
		overrides->methods["_placeholder_erased"] = [this](const Variant **p_args, int) {
			erased.push_back(uint64_t(*p_args[0]));
			return Variant();
		};
		script->set_script_instance(overrides);
	}
	~PlaceholderTestScript() { script->set_script_instance(nullptr); }
};

Variant value_of(const ScriptInstance &p_instance, const char *p_name) {
	Variant value;
	return p_instance.get(p_name, value) ? value : Variant("<absent>");
}

TEST(PlaceHolderScriptInstance, StoresOnlyValuesThatDifferFromTheDefaults) {
	PlaceholderTestScript script;
	PlaceHolderScriptInstance placeholder(nullptr, script.script, nullptr);
	struct Step {
		const char *name;
		Variant value;
		bool handled;
		bool stored;
	};
	const Step steps[] = {
			{"speed", 10, true, false},
			{"speed", 3, true, true},
			{"speed", 10, true, false},
			{"other", 1, false, false},
	};
	for (const Step &step : steps) {
		EXPECT_EQ(placeholder.set(step.name, step.value), step.handled) << step.name;
		bool stored = false;
		placeholder.get_property_type(step.name, &stored);
		EXPECT_EQ(stored, step.stored) << step.name;
	}
	EXPECT_TRUE(same_value(value_of(placeholder, "speed"), 10));
	EXPECT_TRUE(same_value(value_of(placeholder, "other"), "<absent>"));
}

TEST(PlaceHolderScriptInstance, FallbackKeepsAnyValueAndDescribesItOnce) {
	PlaceholderTestScript script;
	script.fallback = true;
	PlaceHolderScriptInstance placeholder(nullptr, script.script, nullptr);
	EXPECT_FALSE(placeholder.set("speed", 3));
	bool valid = true;
	placeholder.property_set_fallback("extra", 1, &valid);
	EXPECT_FALSE(valid);
	placeholder.property_set_fallback("extra", 2, &valid);
	List<PropertyInfo> properties;
	placeholder.get_property_list(&properties);
	ASSERT_EQ(properties.size(), 1);
	EXPECT_EQ(properties.front()->get().hint, PROPERTY_HINT_NONE);
	EXPECT_EQ(properties.front()->get().usage, uint32_t(PROPERTY_USAGE_NO_EDITOR | PROPERTY_USAGE_SCRIPT_VARIABLE));
	EXPECT_TRUE(same_value(placeholder.property_get_fallback("extra", &valid), 2));
	EXPECT_TRUE(valid);
	EXPECT_FALSE(placeholder.has_method("run"));

	script.fallback = false;
	EXPECT_TRUE(placeholder.has_method("run"));
	EXPECT_TRUE(same_value(placeholder.property_get_fallback("extra", &valid), Variant()));
	EXPECT_FALSE(valid);
}

TEST(PlaceHolderScriptInstance, RefusesEveryCall) {
	PlaceholderTestScript script;
	PlaceHolderScriptInstance placeholder(nullptr, script.script, nullptr);
	Callable::CallError error;
	EXPECT_TRUE(same_value(placeholder.callp("run", nullptr, 0, error), Variant()));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_FOUND);
	bool valid = true;
	EXPECT_EQ(placeholder.get_method_argument_count("run", &valid), 0);
	EXPECT_FALSE(valid);
	EXPECT_TRUE(placeholder.is_placeholder());
}

TEST(PlaceHolderScriptInstance, UpdateReconcilesValuesWithTheDescriptions) {
	PlaceholderTestScript script;
	PlaceHolderScriptInstance placeholder(nullptr, script.script, nullptr);
	placeholder.set("speed", "fast");
	List<PropertyInfo> described;
	described.push_back(PropertyInfo(Variant::INT, "speed"));
	described.push_back(PropertyInfo(Variant::NIL, "Group", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_GROUP));
	described.push_back(PropertyInfo(Variant::STRING, "label"));
	HashMap<StringName, Variant> fresh;
	fresh["speed"] = 4;
	fresh["label"] = "hi";
	fresh["Group"] = 9;
	placeholder.update(described, fresh);

	EXPECT_TRUE(same_value(value_of(placeholder, "speed"), 4));
	EXPECT_TRUE(same_value(value_of(placeholder, "label"), "hi"));
	EXPECT_TRUE(same_value(value_of(placeholder, "Group"), "<absent>"));
	EXPECT_TRUE(same_value(value_of(placeholder, "MAX"), 5));
	List<PropertyInfo> listed;
	placeholder.get_property_list(&listed);
	EXPECT_EQ(listed.size(), 3);

	// A value equal to its default, and one no longer described, are dropped.
	fresh["speed"] = 10;
	placeholder.set("speed", 7);
	described.pop_back();
	HashMap<StringName, Variant> defaults;
	defaults["speed"] = 10;
	placeholder.update(described, defaults);
	bool stored = true;
	placeholder.get_property_type("label", &stored);
	EXPECT_FALSE(stored);
	EXPECT_TRUE(same_value(value_of(placeholder, "speed"), 7));
}

TEST(PlaceHolderScriptInstance, TellsItsScriptOnceWhenItGoesAway) {
	PlaceholderTestScript script;
	PlaceHolderScriptInstance *placeholder = memnew(PlaceHolderScriptInstance(nullptr, script.script, nullptr));
	const uint64_t address = uint64_t(uintptr_t(placeholder));
	memdelete(placeholder);
	EXPECT_EQ(script.erased, std::vector<uint64_t>{address});

	// A placeholder without a script answers with the neutral results.
	PlaceHolderScriptInstance orphan(nullptr, Ref<Script>(), nullptr);
	EXPECT_FALSE(orphan.set("speed", 3));
	EXPECT_FALSE(orphan.has_method("run"));
	EXPECT_TRUE(same_value(value_of(orphan, "speed"), "<absent>"));
}

} // namespace test_script_placeholder_instance_local
