#include "core/object/class_db.h"
#include "core/object/method_bind.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_object_bind_local {

struct ObjectBindRow {
	const char *name;
	uint32_t hash;
	bool is_const;
};

// Object's methods in registration order with the hashes native extensions look them up by.
const ObjectBindRow OBJECT_BINDS[] = {
		{"get_class", 0x0C053DD0, true},
		{"is_class", 0x9C26ECB5, true},
		{"set", 0xE1124714, false},
		{"get", 0xA48D5985, true},
		{"set_indexed", 0xD0ABA8FA, false},
		{"get_indexed", 0xEEC89E23, true},
		{"get_property_list", 0xEE2D1D98, true},
		{"get_method_list", 0xEE2D1D98, true},
		{"property_can_revert", 0x9C26ECB5, true},
		{"property_get_revert", 0xA48D5985, true},
		{"notification", 0xEFCDD342, false},
		{"to_string", 0xA95946AB, false},
		{"get_instance_id", 0xE8C5525A, true},
		{"set_script", 0x427506B9, false},
		{"get_script", 0x485DB703, true},
		{"set_meta", 0xE1124714, false},
		{"remove_meta", 0xC4FB126E, false},
		{"get_meta", 0xEDDBFEF7, true},
		{"has_meta", 0x9C26ECB5, true},
		{"get_meta_list", 0xEE2D1D98, true},
		{"add_user_signal", 0x051B048A, false},
		{"has_user_signal", 0x9C26ECB5, true},
		{"remove_user_signal", 0xC4FB126E, false},
		{"emit_signal", 0xF1458CAA, false},
		{"call", 0xCAAE5AF5, false},
		{"call_deferred", 0xCAAE5AF5, false},
		{"set_deferred", 0xE1124714, false},
		{"callv", 0x4B1BAB08, false},
		{"has_method", 0x9C26ECB5, true},
		{"get_method_argument_count", 0x9282A87D, true},
		{"has_signal", 0x9C26ECB5, true},
		{"get_signal_list", 0xEE2D1D98, true},
		{"get_signal_connection_list", 0xBB9FD7CC, true},
		{"get_incoming_connections", 0xEE2D1D98, true},
		{"connect", 0x5A894707, false},
		{"disconnect", 0x6FBE7D76, false},
		{"is_connected", 0x2DC8D713, true},
		{"has_connections", 0x9C26ECB5, true},
		{"set_block_signals", 0x9A2976C2, false},
		{"is_blocking_signals", 0x0232A5E1, true},
		{"notify_property_list_changed", 0xBFDD6D64, false},
		{"set_message_translation", 0x9A2976C2, false},
		{"can_translate_messages", 0x0232A5E1, true},
		{"tr", 0x4745EABA, true},
		{"tr_n", 0x09B2934A, true},
		{"get_translation_domain", 0x775D277D, true},
		{"set_translation_domain", 0xC4FB126E, false},
		{"is_queued_for_deletion", 0x0232A5E1, true},
		{"cancel_free", 0xBFDD6D64, false},
};

TEST(ObjectBind, MethodsInOrderWithTheirHashes) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("Object", &methods, true);
	ASSERT_EQ(methods.size(), int(std::size(OBJECT_BINDS)));
	int i = 0;
	for (const MethodInfo &info : methods) {
		const ObjectBindRow &row = OBJECT_BINDS[i++];
		EXPECT_EQ(info.name, String(row.name));
		MethodBind *bind = ClassDB::get_method("Object", row.name);
		ASSERT_NE(bind, nullptr) << row.name;
		EXPECT_EQ(bind->get_signature_hash(), row.hash) << row.name;
		EXPECT_EQ(bind->is_const(), row.is_const) << row.name;
		EXPECT_EQ(info.get_signature_hash(), row.hash) << row.name;
		EXPECT_EQ(ClassDB::get_method_with_compatibility("Object", row.name, row.hash), bind) << row.name;
	}
}

TEST(ObjectBind, CompatibilityBindAndOldHashes) {
	bool exists = false;
	MethodBind *old_is_class = ClassDB::get_method_with_compatibility("Object", "is_class", 0xEA197DDB, &exists);
	ASSERT_NE(old_is_class, nullptr);
	EXPECT_NE(old_is_class, ClassDB::get_method("Object", "is_class"));
	Object *object = memnew(Object);
	const Variant text("Object");
	const Variant *args[1] = {&text};
	Callable::CallError error;
	EXPECT_TRUE(bool(old_is_class->call(object, args, 1, error)));
	memdelete(object);

	// The hashes these methods had before their defaults were hashed must not resolve.
	const std::pair<const char *, uint32_t> old_hashes[] = {
			{"add_user_signal", 0xE14E9E38}, {"connect", 0x5795F8D5}, {"tr", 0x938DF877}, {"tr_n", 0xEFB05976}};
	for (const auto &[name, hash] : old_hashes) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_method_with_compatibility("Object", name, hash, &found), nullptr) << name;
		EXPECT_TRUE(found) << name;
	}
}

TEST(ObjectBind, VarArgDescriptions) {
	MethodBind *call = ClassDB::get_method("Object", "call");
	MethodBind *deferred = ClassDB::get_method("Object", "call_deferred");
	EXPECT_TRUE(call->takes_varargs());
	EXPECT_EQ(call->get_method_flags(), uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_VARARG));
	EXPECT_EQ(call->get_argument_info(0).type, Variant::STRING_NAME);
	const PropertyInfo extra = call->compute_argument_info(2);
	EXPECT_EQ(extra.name, String("arg_2"));
	EXPECT_EQ(extra.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT));

	MethodInfo call_info;
	MethodInfo deferred_info;
	ASSERT_TRUE(ClassDB::get_method_info("Object", "call", &call_info));
	ASSERT_TRUE(ClassDB::get_method_info("Object", "call_deferred", &deferred_info));
	EXPECT_EQ(call_info.return_value.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT));
	EXPECT_EQ(deferred->get_signature_hash(), call->get_signature_hash());

	ErrorCapture capture;
	Variant result = 7;
	Object *object = memnew(Object);
	ClassDB::get_method("Object", "emit_signal")->validated_call(object, nullptr, &result);
	ClassDB::get_method("Object", "emit_signal")->ptrcall(object, nullptr, &result);
	memdelete(object);
	EXPECT_EQ(int64_t(result), 7);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{"Validated call can't be used with vararg methods. This is a bug.",
										"ptrcall can't be used with vararg methods. This is a bug."}));
}

TEST(ObjectBind, SignalsConstantsAndVirtuals) {
	List<MethodInfo> signals;
	ClassDB::get_signal_list("Object", &signals, true);
	ASSERT_EQ(signals.size(), 2);
	EXPECT_EQ(signals.front()->get().name, String("script_changed"));
	EXPECT_EQ(signals.back()->get().name, String("property_list_changed"));

	List<String> constants;
	ClassDB::get_integer_constant_list("Object", &constants, true);
	std::vector<std::string> names;
	for (const String &name : constants) {
		names.push_back(name.utf8().get_data());
	}
	EXPECT_EQ(names, (std::vector<std::string>{"NOTIFICATION_POSTINITIALIZE", "NOTIFICATION_PREDELETE",
											   "NOTIFICATION_EXTENSION_RELOADED", "CONNECT_DEFERRED", "CONNECT_PERSIST",
											   "CONNECT_ONE_SHOT", "CONNECT_REFERENCE_COUNTED",
											   "CONNECT_APPEND_SOURCE_OBJECT"}));
	EXPECT_TRUE(ClassDB::is_enum_bitfield("Object", "ConnectFlags"));
	EXPECT_EQ(ClassDB::get_integer_constant_enum("Object", "CONNECT_ONE_SHOT"), StringName("ConnectFlags"));
	EXPECT_EQ(ClassDB::get_integer_constant_enum("Object", "NOTIFICATION_PREDELETE"), StringName());
	EXPECT_EQ(ClassDB::get_integer_constant("Object", "CONNECT_APPEND_SOURCE_OBJECT"), 16);
	EXPECT_FALSE(ClassDB::has_method("Object", "free"));
	EXPECT_FALSE(ClassDB::has_method("Object", "_init"));
}

} // namespace test_object_bind_local
