#include "core/templates/self_list.h"

#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_self_list_local {

struct Item {
	char name;
	SelfList<Item> link{this};
	explicit Item(char p_name) : name(p_name) {}
};

using ItemList = SelfList<Item>::List;

// Names front to back, checking the back links and the tail on the way.
std::string walk(const ItemList &p_list) {
	std::string names;
	const SelfList<Item> *previous = nullptr;
	for (const SelfList<Item> *link = p_list.first(); link; link = link->next()) {
		EXPECT_EQ(link->prev(), previous);
		names += link->self()->name;
		previous = link;
	}
	EXPECT_EQ(p_list.last(), previous);
	return names;
}

TEST(SelfList, AddPutsAtHeadAndAddLastAtTail) {
	struct Case {
		const char *name;
		void (ItemList::*add)(SelfList<Item> *);
		const char *expected;
	};
	const Case cases[] = {
			{"add", &ItemList::add, "cba"},
			{"add_last", &ItemList::add_last, "abc"},
	};
	for (const Case &c : cases) {
		Item a('a'), b('b'), c_item('c');
		ItemList list;
		(list.*c.add)(&a.link);
		(list.*c.add)(&b.link);
		(list.*c.add)(&c_item.link);
		EXPECT_EQ(walk(list), c.expected) << c.name;
		while (list.first()) {
			list.remove(list.first());
		}
	}
}

TEST(SelfList, RemoveFromAnyPositionKeepsTheListConsistent) {
	struct Case {
		char removed;
		const char *expected;
	};
	const Case cases[] = {{'a', "bcd"}, {'b', "acd"}, {'d', "abc"}};
	for (const Case &c : cases) {
		Item items[] = {Item('a'), Item('b'), Item('c'), Item('d')};
		ItemList list;
		for (Item &item : items) {
			list.add_last(&item.link);
		}
		list.remove(&items[c.removed - 'a'].link);
		EXPECT_EQ(walk(list), c.expected) << c.removed;
		EXPECT_FALSE(items[c.removed - 'a'].link.in_list());
		while (list.first()) {
			list.remove(list.first());
		}
	}
}

TEST(SelfList, RemovingTheOnlyLinkEmptiesTheListAndFreesTheLink) {
	Item a('a');
	ItemList list;
	list.add(&a.link);
	list.remove(&a.link);
	EXPECT_EQ(list.first(), nullptr);
	EXPECT_EQ(list.last(), nullptr);
	EXPECT_FALSE(a.link.in_list());
	EXPECT_EQ(a.link.next(), nullptr);
	EXPECT_EQ(a.link.prev(), nullptr);
	list.add_last(&a.link);
	EXPECT_EQ(walk(list), "a");
	list.remove(&a.link);
}

TEST(SelfList, RefusesLinksOnTheWrongList) {
	Item a('a'), b('b'), loose('x');
	ItemList first, second;
	first.add(&a.link);
	second.add(&b.link);

	struct Case {
		const char *name;
		void (*action)(ItemList &, ItemList &, Item &, Item &);
		const char *message;
	};
	const Case cases[] = {
			{"add of a linked item", [](ItemList &, ItemList &p_second, Item &p_a, Item &) { p_second.add(&p_a.link); },
			 "Condition \"p_elem->_root\" is true."},
			{"add_last of a linked item",
			 [](ItemList &p_first, ItemList &, Item &p_a, Item &) { p_first.add_last(&p_a.link); },
			 "Condition \"p_elem->_root\" is true."},
			{"remove through another list",
			 [](ItemList &p_first, ItemList &, Item &, Item &p_b) { p_first.remove(&p_b.link); },
			 "Condition \"p_elem->_root != this\" is true."},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		c.action(first, second, a, b);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.message}) << c.name;
		EXPECT_EQ(walk(first), "a") << c.name;
		EXPECT_EQ(walk(second), "b") << c.name;
	}
	ErrorCapture capture;
	first.remove(&loose.link);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition \"p_elem->_root != this\" is true."});
	first.remove(&a.link);
	second.remove(&b.link);
}

TEST(SelfList, DestroyedObjectLeavesItsList) {
	Item a('a'), c('c');
	ItemList list;
	list.add_last(&a.link);
	{
		Item b('b');
		list.add_last(&b.link);
		list.add_last(&c.link);
		EXPECT_EQ(walk(list), "abc");
	}
	EXPECT_EQ(walk(list), "ac");
	c.link.remove_from_list();
	a.link.remove_from_list();
	EXPECT_EQ(list.first(), nullptr);
	a.link.remove_from_list();
}

} // namespace test_self_list_local
