#include "core/templates/pooled_list.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_pooled_list_local {

struct Node {
	int payload;
};

TEST(PooledList, IssuesIdsInOrderThenReusesLastFreedFirst) {
	PooledList<Node, uint32_t, true> list;
	uint32_t ids[3];
	for (uint32_t &id : ids) {
		list.obtain(id)->payload = 7;
	}
	EXPECT_EQ(ids[0], 0u);
	EXPECT_EQ(ids[1], 1u);
	EXPECT_EQ(ids[2], 2u);
	list.free(1);
	list.free(0);
	EXPECT_EQ(list.used_size(), 1u);
	uint32_t id = 99;
	Node *node = list.obtain(id);
	EXPECT_EQ(id, 0u);
	EXPECT_EQ(node, &list[0]);
	EXPECT_EQ(node->payload, 7);
	list.obtain(id);
	EXPECT_EQ(id, 1u);
	list.obtain(id);
	EXPECT_EQ(id, 3u);
	EXPECT_EQ(list.size(), 4u);
	EXPECT_EQ(list.used_size(), 4u);
}

TEST(PooledList, RefusesBadAndDoubleFrees) {
	struct Case {
		const char *name;
		uint32_t in_use;
		uint32_t first_free;
		uint32_t second_free;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
			{"id never issued", 3, 5, 5, "Index p_id = 5 is out of bounds (list.size() = 3).", ""},
			{"only record freed twice", 1, 0, 0, "Condition \"!_used_size\" is true.",
			 "_used_size has become out of sync, have you double freed an item?"},
			{"freed twice while others are in use", 3, 1, 1, "Condition \"is_free[p_id]\" is true.",
			 "This id is already free, have you double freed an item?"},
	};
	for (const Case &c : cases) {
		PooledList<Node> list;
		uint32_t id;
		for (uint32_t i = 0; i < c.in_use; i++) {
			list.obtain(id);
		}
		if (c.first_free < c.in_use) {
			list.free(c.first_free);
		}
		const uint32_t used = list.used_size();
		ErrorCapture capture;
		list.free(c.second_free);
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.name;
		EXPECT_EQ(errors[0].error, c.error) << c.name;
		EXPECT_EQ(errors[0].message, c.message) << c.name;
		EXPECT_EQ(list.used_size(), used) << c.name;

		// No two later obtains may share a record.
		uint32_t a, b;
		list.obtain(a);
		list.obtain(b);
		EXPECT_NE(a, b) << c.name;
	}
}

} // namespace test_pooled_list_local
