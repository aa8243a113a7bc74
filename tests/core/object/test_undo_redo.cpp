#include "core/object/undo_redo.h"

#include "core/object/callable_mp.h"
#include "tests/support/error_capture.h"
#include "tests/support/test_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_undo_redo_local {

// An OS whose clock the test sets, for the merge window.
class UndoRedoClockOS : public TestOS {
public:
	uint64_t now_usec = 1000000000;
	uint64_t get_ticks_usec() const override { return now_usec; }
};

// Records the calls the history makes on it; "value" is a settable property.
class UndoRedoTarget : public Object {
	ZVCLASS(UndoRedoTarget, Object);

public:
	std::vector<std::string> log;
	int64_t value = 0;
	int version_signals = 0;
	UndoRedo *reenter = nullptr;

	void step(const String &p_text) { log.push_back(p_text.utf8().get_data()); }
	Callable logs(const char *p_text) { return callable_mp(this, &UndoRedoTarget::step).bind(String(p_text)); }
	void on_version_changed() { version_signals++; }
	void clear_from_inside() { reenter->clear_history(); }

protected:
	bool _set(const StringName &p_name, const Variant &p_value) {
		if (p_name == StringName("value")) {
			value = p_value;
			return true;
		}
		return false;
	}
};

// Sets *destroyed when its destructor runs.
class TestRefCountedUndo : public RefCounted {
	bool *destroyed;

public:
	explicit TestRefCountedUndo(bool *p_destroyed) : destroyed(p_destroyed) {}
	~TestRefCountedUndo() override { *destroyed = true; }
};

class UndoRedoTest : public testing::Test {
protected:
	UndoRedoClockOS os;
	UndoRedoTarget *target = memnew(UndoRedoTarget);
	UndoRedo *history = memnew(UndoRedo);

	void SetUp() override {
		history->connect("version_changed", callable_mp(target, &UndoRedoTarget::on_version_changed));
	}
	void TearDown() override {
		memdelete(history);
		memdelete(target);
	}

	// One action holding a do and an undo step named after p_tag.
	void act(const char *p_name, UndoRedo::MergeMode p_mode, const std::string &p_tag, bool p_reverse = false) {
		history->create_action(p_name, p_mode, p_reverse);
		history->add_do_method(target->logs(("do " + p_tag).c_str()));
		history->add_undo_method(target->logs(("undo " + p_tag).c_str()));
		history->commit_action();
		os.now_usec += 100000;
	}
};

using Log = std::vector<std::string>;

TEST_F(UndoRedoTest, MergeModesKeepTheirOperations) {
	const struct {
		UndoRedo::MergeMode mode;
		Log after_commits;
		Log undo;
		Log redo;
	} cases[] = {
			{UndoRedo::MERGE_ALL, {"do 1", "do 2", "do 3"}, {"undo 1", "undo 2", "undo 3"}, {"do 1", "do 2", "do 3"}},
			{UndoRedo::MERGE_ENDS, {"do 1", "do 2", "do 3"}, {"undo 1"}, {"do 3"}},
			{UndoRedo::MergeMode(5),
			 {"do 1", "do 1", "do 2", "do 1", "do 2", "do 3"},
			 {"undo 1", "undo 2", "undo 3"},
			 {"do 1", "do 2", "do 3"}},
	};
	for (const auto &c : cases) {
		history->clear_history();
		target->log.clear();
		const uint64_t version = history->get_version();
		const int signals = target->version_signals;
		for (const char *tag : {"1", "2", "3"}) {
			act("drag", c.mode, tag);
		}
		EXPECT_EQ(target->log, c.after_commits) << int(c.mode);
		EXPECT_EQ(history->get_history_count(), 1);
		EXPECT_EQ(history->get_version(), version + 1);
		EXPECT_EQ(target->version_signals, signals + 3);
		target->log.clear();
		ASSERT_TRUE(history->undo());
		EXPECT_EQ(target->log, c.undo) << int(c.mode);
		target->log.clear();
		ASSERT_TRUE(history->redo());
		EXPECT_EQ(target->log, c.redo) << int(c.mode);
	}
}

TEST_F(UndoRedoTest, WhatStartsANewEntry) {
	const struct {
		uint64_t delay_msec;
		const char *name;
		UndoRedo::MergeMode mode;
		bool reverse;
		int entries;
	} cases[] = {
			{799, "move", UndoRedo::MERGE_ALL, false, 1},	 {800, "move", UndoRedo::MERGE_ALL, false, 2},
			{10, "rotate", UndoRedo::MERGE_ALL, false, 2},	 {10, "move", UndoRedo::MERGE_ALL, true, 2},
			{10, "move", UndoRedo::MERGE_DISABLE, false, 2},
	};
	for (const auto &c : cases) {
		history->clear_history();
		history->create_action("move", UndoRedo::MERGE_ALL);
		history->commit_action();
		os.now_usec += c.delay_msec * 1000;
		history->create_action(c.name, c.mode, c.reverse);
		history->commit_action();
		EXPECT_EQ(history->get_history_count(), c.entries) << c.delay_msec << " " << c.name;
	}
}

TEST_F(UndoRedoTest, UndoInReverseRunsTheLastRecordedFirst) {
	history->create_action("paint", UndoRedo::MERGE_ALL, true);
	for (const char *tag : {"undo 1", "undo 2", "undo 3"}) {
		history->add_undo_method(target->logs(tag));
	}
	history->commit_action();
	history->create_action("paint", UndoRedo::MERGE_ALL, true);
	history->add_undo_method(target->logs("undo 4"));
	history->commit_action();
	history->undo();
	EXPECT_EQ(target->log, (Log{"undo 4", "undo 3", "undo 2", "undo 1"}));
}

TEST_F(UndoRedoTest, CommitWithoutExecutingAndNesting) {
	history->create_action("outer");
	history->add_do_property(target, "value", 5);
	history->create_action("ignored", UndoRedo::MERGE_ALL);
	history->add_undo_property(target, "value", 0);
	history->commit_action();
	EXPECT_EQ(target->value, 0);
	EXPECT_EQ(history->get_current_action(), -1);
	history->commit_action(false);
	EXPECT_EQ(target->value, 0);
	EXPECT_EQ(history->get_current_action(), 0);
	EXPECT_EQ(history->get_version(), 2u);
	EXPECT_EQ(history->get_current_action_name(), "outer");
	target->value = 9;
	history->undo();
	EXPECT_EQ(target->value, 0);
	history->redo();
	EXPECT_EQ(target->value, 5);
	EXPECT_FALSE(history->redo());
	history->clear_history();
	EXPECT_FALSE(history->undo());
	EXPECT_EQ(history->get_current_action_name(), "");
}

TEST_F(UndoRedoTest, HistoryLimitDropsTheOldest) {
	history->set_max_steps(2);
	for (const char *name : {"a", "b", "c", "d"}) {
		act(name, UndoRedo::MERGE_DISABLE, name);
	}
	EXPECT_EQ(history->get_history_count(), 2);
	EXPECT_EQ(history->get_current_action(), 1);
	EXPECT_EQ(history->get_action_name(0), "c");
	history->set_max_steps(1);
	EXPECT_EQ(history->get_history_count(), 2);
	act("e", UndoRedo::MERGE_DISABLE, "e");
	EXPECT_EQ(history->get_history_count(), 1);
	EXPECT_EQ(history->get_action_name(0), "e");
}

TEST_F(UndoRedoTest, ReferencesAreReleasedWhenTheirSideLeaves) {
	Object *redo_only = memnew(Object);
	Object *undo_only = memnew(Object);
	const ObjectID redo_id = redo_only->get_instance_id();
	const ObjectID undo_id = undo_only->get_instance_id();
	bool counted_gone = false;
	Ref<RefCounted> counted(memnew(TestRefCountedUndo(&counted_gone)));

	history->create_action("create");
	history->add_do_reference(redo_only);
	history->add_do_reference(counted.ptr());
	history->add_undo_reference(undo_only);
	history->commit_action();
	counted.unref();
	EXPECT_FALSE(counted_gone);
	history->undo();
	EXPECT_NE(ObjectDB::get_instance(redo_id), nullptr);
	act("other", UndoRedo::MERGE_DISABLE, "x");
	EXPECT_EQ(ObjectDB::get_instance(redo_id), nullptr);
	EXPECT_TRUE(counted_gone);
	EXPECT_NE(ObjectDB::get_instance(undo_id), nullptr);
	memdelete(undo_only);

	Object *kept = memnew(Object);
	const ObjectID kept_id = kept->get_instance_id();
	history->create_action("keep");
	history->add_undo_reference(kept);
	history->commit_action();
	history->clear_history();
	EXPECT_EQ(ObjectDB::get_instance(kept_id), nullptr);
}

TEST_F(UndoRedoTest, FreedObjectsAreSkippedSilently) {
	UndoRedoTarget *doomed = memnew(UndoRedoTarget);
	history->create_action("set");
	history->add_do_property(doomed, "value", 1);
	history->add_undo_property(doomed, "value", 0);
	history->add_do_method(target->logs("survivor"));
	history->commit_action();
	memdelete(doomed);
	ErrorCapture capture;
	EXPECT_TRUE(history->undo());
	EXPECT_TRUE(history->redo());
	EXPECT_TRUE(capture.get_errors().empty());
	EXPECT_EQ(target->log, (Log{"survivor", "survivor"}));
}

TEST_F(UndoRedoTest, MisuseIsRefused) {
	ErrorCapture capture;
	history->commit_action();
	history->add_do_method(target->logs("x"));
	history->add_do_property(nullptr, "value", 1);
	EXPECT_EQ(history->get_action_name(-1), "");
	EXPECT_EQ(history->get_action_name(0), "");
	history->create_action("open");
	history->add_do_method(Callable());
	EXPECT_FALSE(history->undo());
	EXPECT_FALSE(history->redo());
	EXPECT_EQ(history->get_history_count(), -1);
	EXPECT_EQ(history->get_current_action_name(), "");
	history->clear_history();
	history->commit_action();
	std::vector<std::string> texts;
	for (const CapturedError &error : capture.get_errors()) {
		texts.push_back(error.error);
	}
	EXPECT_EQ(texts.size(), 11u);
	EXPECT_EQ(texts[0], "Condition \"action_level <= 0\" is true.");
	EXPECT_EQ(texts[1], "Condition \"action_level <= 0\" is true.");
	EXPECT_EQ(texts[2], "Parameter \"p_object\" is null.");
	EXPECT_EQ(texts[5], "Condition \"!p_callable.is_valid()\" is true.");
	EXPECT_EQ(texts[6], "Condition \"action_level > 0\" is true. Returning: false");
	EXPECT_EQ(texts[8], "Condition \"action_level > 0\" is true. Returning: -1");
	EXPECT_EQ(texts[9], "Condition \"action_level > 0\" is true. Returning: \"\"");
	EXPECT_EQ(texts[10], "Condition \"action_level > 0\" is true.");
}

TEST_F(UndoRedoTest, OperationsCannotChangeTheHistoryTheyRunFrom) {
	target->reenter = history;
	history->create_action("reentrant");
	history->add_do_method(callable_mp(target, &UndoRedoTarget::clear_from_inside));
	history->add_do_method(target->logs("after"));
	ErrorCapture capture;
	history->commit_action();
	ASSERT_EQ(capture.get_shown_errors().size(), 1u);
	EXPECT_EQ(capture.get_shown_errors()[0],
			  "An UndoRedo operation cannot change the history while the history applies it.");
	EXPECT_EQ(target->log, (Log{"after"}));
	EXPECT_EQ(history->get_history_count(), 1);
}

} // namespace test_undo_redo_local
