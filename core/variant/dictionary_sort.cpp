// Dictionary::sort: a stable merge sort of the entry list by key.
//
// The less-than operator decides the order; a pair of keys it cannot compare
// (say an int and a String) counts as "not less", so such keys keep their
// relative order. The sort relinks a list of entry references; only when the
// order changed is the map refilled in the new order. Needs the operator table.

#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"
#include "core/variant/dictionary_private.h"
#include "core/variant/variant.h"

namespace {

struct SortNode {
	const KeyValue<Variant, Variant> *entry = nullptr;
	SortNode *next = nullptr;
};

bool key_less(const SortNode *p_a, const SortNode *p_b) {
	Variant result;
	bool valid = false;
	Variant::evaluate(Variant::OP_LESS, p_a->entry->key, p_b->entry->key, result, valid);
	return valid && result.booleanize();
}

// Takes the head of p_a unless the head of p_b is less, so ties keep their order.
SortNode *merge_lists(SortNode *p_a, SortNode *p_b) {
	SortNode head;
	SortNode *tail = &head;
	while (p_a && p_b) {
		if (key_less(p_b, p_a)) {
			tail->next = p_b;
			p_b = p_b->next;
		} else {
			tail->next = p_a;
			p_a = p_a->next;
		}
		tail = tail->next;
	}
	tail->next = p_a ? p_a : p_b;
	return head.next;
}

// Recursion depth is logarithmic in the entry count.
SortNode *merge_sort(SortNode *p_head) {
	if (p_head == nullptr || p_head->next == nullptr) {
		return p_head;
	}
	SortNode *slow = p_head;
	const SortNode *fast = p_head->next;
	while (fast && fast->next) {
		slow = slow->next;
		fast = fast->next->next;
	}
	SortNode *second = slow->next;
	slow->next = nullptr;
	return merge_lists(merge_sort(p_head), merge_sort(second));
}

// The last entry of the already ordered prefix, or null when the whole list is in order.
SortNode *end_of_sorted_prefix(SortNode *p_head) {
	for (SortNode *node = p_head; node->next; node = node->next) {
		if (key_less(node->next, node)) {
			return node;
		}
	}
	return nullptr;
}

} // namespace

void Dictionary::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	const uint32_t count = _p->variant_map.size();
	if (count < 2) {
		return;
	}
	LocalVector<SortNode> nodes;
	nodes.resize(count);
	uint32_t index = 0;
	for (const KeyValue<Variant, Variant> &entry : _p->variant_map) {
		nodes[index].entry = &entry;
		nodes[index].next = index + 1 < count ? &nodes[index + 1] : nullptr;
		index++;
	}
	SortNode *prefix_end = end_of_sorted_prefix(&nodes[0]);
	if (prefix_end == nullptr) {
		return;
	}
	SortNode *rest = prefix_end->next;
	prefix_end->next = nullptr;
	DictionaryMap sorted;
	sorted.reserve(count);
	for (SortNode *node = merge_lists(&nodes[0], merge_sort(rest)); node; node = node->next) {
		sorted.insert(node->entry->key, node->entry->value);
	}
	_p->variant_map = sorted;
}
