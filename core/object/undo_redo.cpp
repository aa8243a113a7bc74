#include "core/object/undo_redo.h"

#include "core/object/method_bind_templates.h"
#include "core/os/os.h"

#include <utility>

namespace undo_redo_local {

// Actions of the same name created within this many milliseconds merge.
constexpr uint64_t MERGE_WINDOW_MSEC = 800;

template <typename T>
void reverse_in_place(Vector<T> &p_vector) {
	T *items = p_vector.ptrw();
	for (int64_t i = 0, j = p_vector.size() - 1; i < j; i++, j--) {
		std::swap(items[i], items[j]);
	}
}

} // namespace undo_redo_local

void UndoRedo::Operation::release_reference() {
	if (kind != TYPE_REFERENCE) {
		return;
	}
	if (reference.is_valid()) {
		reference.unref();
		return;
	}
	Object *object = ObjectDB::get_instance(object_id);
	if (object) {
		memdelete(object);
	}
}

void UndoRedo::_bind_methods() {
	ClassDB::bind_method("create_action", &UndoRedo::create_action, MERGE_DISABLE, false);
	ClassDB::bind_method("commit_action", &UndoRedo::commit_action, true);
	ClassDB::bind_method("is_committing_action", &UndoRedo::is_committing_action);
	ClassDB::bind_method("add_do_method", &UndoRedo::add_do_method);
	ClassDB::bind_method("add_undo_method", &UndoRedo::add_undo_method);
	ClassDB::bind_method("add_do_property", &UndoRedo::add_do_property);
	ClassDB::bind_method("add_undo_property", &UndoRedo::add_undo_property);
	ClassDB::bind_method("add_do_reference", &UndoRedo::add_do_reference);
	ClassDB::bind_method("add_undo_reference", &UndoRedo::add_undo_reference);
	ClassDB::bind_method("start_force_keep_in_merge_ends", &UndoRedo::start_force_keep_in_merge_ends);
	ClassDB::bind_method("end_force_keep_in_merge_ends", &UndoRedo::end_force_keep_in_merge_ends);
	ClassDB::bind_method("get_history_count", &UndoRedo::get_history_count);
	ClassDB::bind_method("get_current_action", &UndoRedo::get_current_action);
	ClassDB::bind_method("get_action_name", &UndoRedo::get_action_name);
	ClassDB::bind_method("clear_history", &UndoRedo::clear_history, true);
	ClassDB::bind_method("get_current_action_name", &UndoRedo::get_current_action_name);
	ClassDB::bind_method("has_undo", &UndoRedo::has_undo);
	ClassDB::bind_method("has_redo", &UndoRedo::has_redo);
	ClassDB::bind_method("get_version", &UndoRedo::get_version);
	ClassDB::bind_method("set_max_steps", &UndoRedo::set_max_steps);
	ClassDB::bind_method("get_max_steps", &UndoRedo::get_max_steps);
	ClassDB::bind_method("redo", &UndoRedo::redo);
	ClassDB::bind_method("undo", &UndoRedo::undo);

	ClassDB::add_property(get_class_static(),
						  PropertyInfo(Variant::INT, "max_steps", PROPERTY_HINT_RANGE, "0,50,1,or_greater"),
						  "set_max_steps", "get_max_steps");
	ClassDB::add_signal(get_class_static(), MethodInfo("version_changed"));
	BIND_ENUM_CONSTANT(MERGE_DISABLE);
	BIND_ENUM_CONSTANT(MERGE_ENDS);
	BIND_ENUM_CONSTANT(MERGE_ALL);
}

uint64_t UndoRedo::_now_msec() {
	const OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() / 1000 : 0;
}

bool UndoRedo::_refuse_while_applying() const {
	ERR_FAIL_COND_V_MSG(applying > 0, true,
						"An UndoRedo operation cannot change the history while the history applies it.");
	return false;
}

void UndoRedo::create_action(const String &p_name, MergeMode p_mode, bool p_undo_in_reverse) {
	if (_refuse_while_applying()) {
		return;
	}
	const uint64_t now = _now_msec();
	if (action_level == 0) {
		_discard_redo();
		const bool merge = p_mode != MERGE_DISABLE && !actions.is_empty() &&
						   actions[actions.size() - 1].name == p_name &&
						   actions[actions.size() - 1].undo_in_reverse == p_undo_in_reverse &&
						   now < actions[actions.size() - 1].last_tick_msec + undo_redo_local::MERGE_WINDOW_MSEC;
		if (merge) {
			current_action = int(actions.size()) - 2;
			Action &last = actions.write[actions.size() - 1];
			if (p_mode == MERGE_ENDS) {
				for (Operation &operation : last.do_operations) {
					operation.release_reference();
				}
				last.do_operations.clear();
			}
			do_operations_to_skip = p_mode == MERGE_ALL ? int(last.do_operations.size()) : 0;
			last.last_tick_msec = now;
			if (last.undo_in_reverse) {
				undo_redo_local::reverse_in_place(last.undo_operations);
			}
			merge_mode = p_mode;
			merging = true;
		} else {
			Action action;
			action.name = p_name;
			action.last_tick_msec = now;
			action.undo_in_reverse = p_undo_in_reverse;
			actions.push_back(action);
			merge_mode = MERGE_DISABLE;
			do_operations_to_skip = 0;
		}
	}
	action_level++;
	force_keep_in_merge_ends = false;
}

UndoRedo::Action *UndoRedo::_open_action() {
	// The callers return nothing, so the reports name no returned value.
	if (action_level <= 0) {
		ERR_REPORT_("Condition \"action_level <= 0\" is true.");
		return nullptr;
	}
	if ((current_action + 1) >= actions.size()) {
		ERR_REPORT_("Condition \"(current_action + 1) >= actions.size()\" is true.");
		return nullptr;
	}
	return &actions.write[current_action + 1];
}

void UndoRedo::_add_operation(const Operation &p_operation, bool p_undo) {
	Action *action = _open_action();
	if (action == nullptr) {
		return;
	}
	if (p_undo) {
		if (!force_keep_in_merge_ends && merge_mode == MERGE_ENDS) {
			return;
		}
		action->undo_operations.push_back(p_operation);
	} else {
		action->do_operations.push_back(p_operation);
	}
}

bool UndoRedo::_make_method_operation(const Callable &p_callable, Operation &r_operation) {
	if (!p_callable.is_valid()) {
		ERR_REPORT_("Condition \"!p_callable.is_valid()\" is true.");
		return false;
	}
	if (_open_action() == nullptr) {
		return false;
	}
	const ObjectID object_id = p_callable.get_object_id();
	Object *object = ObjectDB::get_instance(object_id);
	if (object_id.is_valid() && object == nullptr) {
		ERR_REPORT_("Condition \"object_id.is_valid() && object == nullptr\" is true.");
		return false;
	}
	r_operation.kind = Operation::TYPE_METHOD;
	r_operation.callable = p_callable;
	r_operation.object_id = object_id;
	if (object && object->is_ref_counted()) {
		r_operation.reference = Ref<RefCounted>(static_cast<RefCounted *>(object));
	}
	r_operation.name = p_callable.get_method();
	if (r_operation.name == StringName()) {
		r_operation.name = String(p_callable);
	}
	return true;
}

bool UndoRedo::_make_object_operation(Object *p_object, Operation::Kind p_kind, Operation &r_operation) {
	ERR_FAIL_NULL_V(p_object, false);
	if (_open_action() == nullptr) {
		return false;
	}
	r_operation.kind = p_kind;
	r_operation.object_id = p_object->get_instance_id();
	if (p_object->is_ref_counted()) {
		r_operation.reference = Ref<RefCounted>(static_cast<RefCounted *>(p_object));
	}
	return true;
}

void UndoRedo::add_do_method(const Callable &p_callable) {
	Operation operation;
	if (_make_method_operation(p_callable, operation)) {
		_add_operation(operation, false);
	}
}

void UndoRedo::add_undo_method(const Callable &p_callable) {
	Operation operation;
	if (_make_method_operation(p_callable, operation)) {
		_add_operation(operation, true);
	}
}

void UndoRedo::add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	Operation operation;
	if (_make_object_operation(p_object, Operation::TYPE_PROPERTY, operation)) {
		operation.name = p_property;
		operation.value = p_value;
		_add_operation(operation, false);
	}
}

void UndoRedo::add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	Operation operation;
	if (_make_object_operation(p_object, Operation::TYPE_PROPERTY, operation)) {
		operation.name = p_property;
		operation.value = p_value;
		_add_operation(operation, true);
	}
}

void UndoRedo::add_do_reference(Object *p_object) {
	Operation operation;
	if (_make_object_operation(p_object, Operation::TYPE_REFERENCE, operation)) {
		_add_operation(operation, false);
	}
}

void UndoRedo::add_undo_reference(Object *p_object) {
	Operation operation;
	if (_make_object_operation(p_object, Operation::TYPE_REFERENCE, operation)) {
		_add_operation(operation, true);
	}
}

void UndoRedo::start_force_keep_in_merge_ends() {
	if (_open_action()) {
		force_keep_in_merge_ends = true;
	}
}

void UndoRedo::end_force_keep_in_merge_ends() {
	if (_open_action()) {
		force_keep_in_merge_ends = false;
	}
}

void UndoRedo::commit_action(bool p_execute) {
	if (_refuse_while_applying()) {
		return;
	}
	ERR_FAIL_COND(action_level <= 0);
	action_level--;
	if (action_level > 0) {
		return;
	}
	if (merging) {
		version--;
		merging = false;
	}
	Action &last = actions.write[actions.size() - 1];
	if (last.undo_in_reverse) {
		undo_redo_local::reverse_in_place(last.undo_operations);
	}
	committing++;
	_redo(p_execute);
	committing--;
	while (max_steps > 0 && actions.size() > max_steps) {
		_pop_history_tail();
	}
}

bool UndoRedo::_redo(bool p_execute) {
	ERR_FAIL_COND_V(action_level > 0, false);
	if ((current_action + 1) >= actions.size()) {
		return false;
	}
	current_action++;
	const Vector<Operation> operations = actions[current_action].do_operations;
	int first = 0;
	while (do_operations_to_skip > 0 && first < operations.size()) {
		first++;
		do_operations_to_skip--;
	}
	_process_operation_list(operations, first, p_execute);
	version++;
	emit_signal("version_changed");
	return true;
}

bool UndoRedo::redo() {
	if (_refuse_while_applying()) {
		return false;
	}
	return _redo(true);
}

bool UndoRedo::undo() {
	if (_refuse_while_applying()) {
		return false;
	}
	ERR_FAIL_COND_V(action_level > 0, false);
	if (current_action < 0) {
		return false;
	}
	_process_operation_list(actions[current_action].undo_operations, 0, true);
	current_action--;
	version--;
	emit_signal("version_changed");
	return true;
}

void UndoRedo::_process_operation_list(const Vector<Operation> &p_operations, int p_first, bool p_execute) {
	applying++;
	for (int64_t i = p_first; i < p_operations.size(); i++) {
		const Operation &operation = p_operations[i];
		Object *object = ObjectDB::get_instance(operation.object_id);
		if (object == nullptr || !p_execute) {
			continue;
		}
		if (operation.kind == Operation::TYPE_METHOD) {
			Variant result;
			Callable::CallError error;
			operation.callable.callp(nullptr, 0, result, error);
			if (error.error != Callable::CallError::CALL_OK) {
				ERR_PRINT(vformat("Error calling UndoRedo method operation '%s': %s.", String(operation.name),
								  Variant::get_call_error_text(object, operation.name, nullptr, 0, error)));
			}
		} else if (operation.kind == Operation::TYPE_PROPERTY) {
			object->set(operation.name, operation.value);
		}
	}
	applying--;
}

void UndoRedo::_discard_redo() {
	if (current_action == actions.size() - 1) {
		return;
	}
	for (int64_t i = current_action + 1; i < actions.size(); i++) {
		for (Operation &operation : actions.write[i].do_operations) {
			operation.release_reference();
		}
	}
	actions.resize(current_action + 1);
}

void UndoRedo::_pop_history_tail() {
	_discard_redo();
	if (actions.is_empty()) {
		return;
	}
	for (Operation &operation : actions.write[0].undo_operations) {
		operation.release_reference();
	}
	actions.remove_at(0);
	if (current_action >= 0) {
		current_action--;
	}
}

void UndoRedo::clear_history(bool p_increase_version) {
	if (_refuse_while_applying()) {
		return;
	}
	ERR_FAIL_COND(action_level > 0);
	_discard_redo();
	while (!actions.is_empty()) {
		_pop_history_tail();
	}
	if (p_increase_version) {
		version++;
		emit_signal("version_changed");
	}
}

int UndoRedo::get_history_count() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return int(actions.size());
}

int UndoRedo::get_current_action() {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return current_action;
}

String UndoRedo::get_action_name(int p_id) {
	ERR_FAIL_INDEX_V(p_id, actions.size(), "");
	return actions[p_id].name;
}

String UndoRedo::get_current_action_name() const {
	ERR_FAIL_COND_V(action_level > 0, "");
	if (current_action < 0) {
		return String();
	}
	return actions[current_action].name;
}

UndoRedo::~UndoRedo() {
	clear_history();
}
