#pragma once

// UndoRedo: a linear history of named, reversible actions. An action holds the
// operations that do (and redo) it and those that undo it: method calls,
// property assignments and objects whose lifetime the history manages. Actions
// of the same name created less than 800 ms apart can merge into one entry.
// One thread at a time; operations run on the calling thread. Operations that
// call back into the history being applied are refused.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class UndoRedo : public Object {
	ZVCLASS(UndoRedo, Object);

public:
	enum MergeMode : int32_t {
		MERGE_DISABLE,
		MERGE_ENDS,
		MERGE_ALL,
	};

private:
	struct Operation {
		enum Kind : int32_t {
			TYPE_METHOD,
			TYPE_PROPERTY,
			TYPE_REFERENCE,
		};
		Kind kind = TYPE_METHOD;
		Ref<RefCounted> reference;
		ObjectID object_id;
		StringName name;
		Callable callable;
		Variant value;

		// Gives up what a reference operation holds: a plain object is deleted.
		void release_reference();
	};

	struct Action {
		String name;
		Vector<Operation> do_operations;
		Vector<Operation> undo_operations;
		uint64_t last_tick_msec = 0;
		bool undo_in_reverse = false;
	};

	Vector<Action> actions;
	int current_action = -1;
	bool force_keep_in_merge_ends = false;
	int action_level = 0;
	int max_steps = 0;
	MergeMode merge_mode = MERGE_DISABLE;
	bool merging = false;
	uint64_t version = 1;
	int do_operations_to_skip = 0;
	int committing = 0;
	// Non-zero while operations run; calls that would change the lists are refused.
	int applying = 0;

	void _discard_redo();
	void _pop_history_tail();
	bool _redo(bool p_execute);
	void _process_operation_list(const Vector<Operation> &p_operations, int p_first, bool p_execute);
	// The open action to record into, or null after reporting why there is none.
	Action *_open_action();
	void _add_operation(const Operation &p_operation, bool p_undo);
	bool _make_method_operation(const Callable &p_callable, Operation &r_operation);
	bool _make_object_operation(Object *p_object, Operation::Kind p_kind, Operation &r_operation);
	bool _refuse_while_applying() const;
	static uint64_t _now_msec();

protected:
	static void _bind_methods();

public:
	void create_action(const String &p_name = String(), MergeMode p_mode = MERGE_DISABLE,
					   bool p_undo_in_reverse = false);
	void commit_action(bool p_execute = true);
	bool is_committing_action() const { return committing > 0; }

	void add_do_method(const Callable &p_callable);
	void add_undo_method(const Callable &p_callable);
	void add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	void add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	void add_do_reference(Object *p_object);
	void add_undo_reference(Object *p_object);
	void start_force_keep_in_merge_ends();
	void end_force_keep_in_merge_ends();

	int get_history_count();
	int get_current_action();
	String get_action_name(int p_id);
	void clear_history(bool p_increase_version = true);
	String get_current_action_name() const;
	bool has_undo() const { return current_action >= 0; }
	bool has_redo() const { return current_action + 1 < actions.size(); }
	uint64_t get_version() const { return version; }
	// Takes effect at the next commit; 0 or less keeps every action.
	void set_max_steps(int p_max_steps) { max_steps = p_max_steps; }
	int get_max_steps() const { return max_steps; }

	bool redo();
	bool undo();

	UndoRedo() = default;
	~UndoRedo() override;
};

VARIANT_ENUM_CAST(UndoRedo::MergeMode)
