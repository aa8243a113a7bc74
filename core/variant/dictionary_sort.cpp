// Dictionary::sort: a stable merge sort of the entry list by key.
//
// The less-than operator decides the order; a pair of keys it cannot compare
// (say an int and a String) counts as "not less", so such keys keep their
// relative order. The map's own elements are relinked: nothing is copied,
// rehashed or allocated, so pointers to keys and values stay valid and the sort
// cannot fail half-way. Needs the operator table.

#include "core/variant/dictionary.h"
#include "core/variant/dictionary_private.h"
#include "core/variant/variant.h"

namespace dictionary_sort_local {

using Element = DictionaryMap::Element;

bool key_less(const Element *p_a, const Element *p_b) {
	Variant result;
	bool valid = false;
	Variant::evaluate(Variant::OP_LESS, p_a->data.key, p_b->data.key, result, valid);
	return valid && result.booleanize();
}

// Takes the head of p_a unless the head of p_b is less, so ties keep their order.
Element *merge_lists(Element *p_a, Element *p_b) {
	Element *head = nullptr;
	Element **tail = &head;
	while (p_a && p_b) {
		Element **taken = key_less(p_b, p_a) ? &p_b : &p_a;
		*tail = *taken;
		tail = &(*taken)->next;
		*taken = (*taken)->next;
	}
	*tail = p_a ? p_a : p_b;
	return head;
}

// Recursion depth is logarithmic in the entry count.
Element *merge_sort(Element *p_head) {
	if (p_head == nullptr || p_head->next == nullptr) {
		return p_head;
	}
	Element *slow = p_head;
	const Element *fast = p_head->next;
	while (fast && fast->next) {
		slow = slow->next;
		fast = fast->next->next;
	}
	Element *second = slow->next;
	slow->next = nullptr;
	return merge_lists(merge_sort(p_head), merge_sort(second));
}

// The already ordered prefix stays as it is; only the rest is sorted, then merged in.
Element *sort_entries(Element *p_head) {
	Element *prefix_end = p_head;
	while (prefix_end->next && !key_less(prefix_end->next, prefix_end)) {
		prefix_end = prefix_end->next;
	}
	if (prefix_end->next == nullptr) {
		return p_head;
	}
	Element *rest = prefix_end->next;
	prefix_end->next = nullptr;
	return merge_lists(p_head, merge_sort(rest));
}

} // namespace dictionary_sort_local

void Dictionary::sort() {
	ERR_FAIL_COND_MSG(_p->read_only, "Dictionary is in read-only state.");
	if (_p->variant_map.size() < 2) {
		return;
	}
	_p->variant_map.relink(dictionary_sort_local::sort_entries);
}
