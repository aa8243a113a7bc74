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
