#pragma once

// Ranks a list of texts against a typed query. The query is split into words;
// a text matches when every word can be placed in it, as a contiguous piece or
// (with subsequences on) as its characters in order, with gaps and a shared
// budget of missing characters. Placements are scored, weak results are cut
// against the average and the rest are ordered best first. Used from the
// interface thread only; matching does not change the searcher.

#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

struct FuzzyTokenMatch {
	int matched_length = 0;
	int token_length = 0;
	int token_index = -1;
	// First and last target index covered; (-1, -1) when empty.
	Vector2i interval = Vector2i(-1, -1);
	int score = 0;
	// (start, length) stretches of consecutive matched characters, in target order.
	Vector<Vector2i> runs;

	void add_run(int p_start, int p_length);
	int misses() const { return token_length - matched_length; }
};

struct FuzzySearchToken {
	int index = 0;
	String text;

	bool match_subsequence(FuzzyTokenMatch &r_match, const String &p_target, int p_offset, int p_budget) const;
	bool match_substring(FuzzyTokenMatch &r_match, const String &p_target, int p_offset) const;
};

struct FuzzySearchResult {
	int remaining_misses = 0;
	Vector2i interval = Vector2i(-1, -1);
	String target;
	int score = 0;
	int list_index = -1;
	int last_slash = -1;
	Vector<FuzzyTokenMatch> token_matches;

	void score_match(FuzzyTokenMatch &r_match, bool p_case_mismatch) const;
	void apply_order_bonus();
	// Whether the candidate's interval overlaps an accepted placement's.
	bool overlaps(const FuzzyTokenMatch &p_match) const;
};

// Whether the index is a word boundary: before the first or past the last
// character, or a slash, backslash, hyphen, underscore or full stop.
bool is_boundary_at(const String &p_text, int p_index);

class FuzzySearch {
	Vector<FuzzySearchToken> tokens;

	bool place_token(const FuzzySearchToken &p_token, const String &p_target, const String &p_compared,
					 FuzzySearchResult &r_result) const;

public:
	bool case_sensitive = false;
	int start_offset = 0;
	int max_results = 100;
	int max_misses = 2;
	bool allow_subsequences = true;

	void set_query(const String &p_query);
	bool match_target(const String &p_target, FuzzySearchResult &r_result) const;
	void match_targets(const Vector<String> &p_targets, Vector<FuzzySearchResult> &r_results) const;
	void filter_and_sort(Vector<FuzzySearchResult> &r_results) const;
};
