#include "core/object/zv_type.h"

#include "core/object/object.h"
#include "core/os/thread.h"

ZVType::ZVType(ZVType *p_super_type, const StringName &p_name) : super_type(p_super_type), name(p_name) {
	name_hierarchy.push_back(name);
	if (super_type) {
		for (const StringName &ancestor : super_type->name_hierarchy) {
			name_hierarchy.push_back(ancestor);
		}
	}
}

ZVType::~ZVType() {
	for (const KeyValue<StringName, EnumInfo *> &E : self_enum_map) {
		memdelete(E.value);
	}
	for (const KeyValue<StringName, const MethodInfo *> &E : self_signal_map) {
		memdelete(const_cast<MethodInfo *>(E.value));
	}
}

const StringName &ZVType::get_super_type_name() const {
	static const StringName empty;
	return super_type ? super_type->name : empty;
}

void ZVType::initialize() {
	ERR_FAIL_COND(init_state != InitState::UNINITIALIZED);
	if (super_type) {
		const_cast<ZVType *>(super_type)->init_state = InitState::SEALED;
		constant_map = super_type->constant_map;
		enum_map = super_type->enum_map;
		signal_map = super_type->signal_map;
	}
	init_state = InitState::MUTABLE;
}

void ZVType::add_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	const StringName key = p_signal.name;
	ERR_FAIL_COND_MSG(signal_map.has(key), vformat("Class '%s' already has signal '%s'.", String(name), String(key)));
	MethodInfo *copy = memnew(MethodInfo(p_signal));
	ERR_FAIL_NULL(copy);
	signal_map.insert(key, copy);
	self_signal_map.insert(key, copy);
}

void ZVType::bind_integer_constant(const StringName &p_enum, const StringName &p_name, int64_t p_value,
								   bool p_is_bitfield) {
	ERR_FAIL_COND(!Thread::is_main_thread());
	ERR_FAIL_COND(init_state != InitState::MUTABLE);
	ERR_FAIL_COND_MSG(self_constant_map.has(p_name),
					  vformat("Class '%s' already has constant '%s'.", String(name), String(p_name)));
	constant_map[p_name] = p_value;
	self_constant_map[p_name] = p_value;
	if (p_enum.is_empty()) {
		return;
	}
	// "Class.Enum" (or "Class.Enum.more") files under the text between the first two dots.
	const String text = p_enum;
	const int dot = text.find(".");
	const StringName key = dot < 0 ? p_enum : StringName(text.get_slicec('.', 1));
	EnumInfo **existing = self_enum_map.getptr(key);
	if (existing) {
		(*existing)->values[p_name] = p_value;
		(*existing)->is_bitfield = p_is_bitfield;
		return;
	}
	EnumInfo *info = memnew(EnumInfo);
	ERR_FAIL_NULL(info);
	info->name = key;
	info->is_bitfield = p_is_bitfield;
	info->values.insert(p_name, p_value);
	self_enum_map.insert(key, info);
	enum_map[key] = info;
}
