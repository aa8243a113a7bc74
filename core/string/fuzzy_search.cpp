#include "core/string/fuzzy_search.h"

#include "core/templates/sort_array.h"

namespace fuzzy_search_local {

bool is_valid(const Vector2i &p_interval) {
	return p_interval.x >= 0 && p_interval.y >= p_interval.x;
}

Vector2i interval_union(const Vector2i &p_a, const Vector2i &p_b) {
	if (!is_valid(p_a)) {
		return p_b;
	}
	if (!is_valid(p_b)) {
		return p_a;
	}
	return Vector2i(MIN(p_a.x, p_b.x), MAX(p_a.y, p_b.y));
}

bool intervals_overlap(const Vector2i &p_a, const Vector2i &p_b) {
	return is_valid(p_a) && is_valid(p_b) && p_a.x <= p_b.y && p_b.x <= p_a.y;
}

struct TokenOrder {
	bool operator()(const FuzzySearchToken &p_a, const FuzzySearchToken &p_b) const {
		if (p_a.text.length() != p_b.text.length()) {
			return p_a.text.length() > p_b.text.length();
		}
		return p_a.index < p_b.index;
	}
};

struct ResultOrder {
	bool operator()(const FuzzySearchResult &p_a, const FuzzySearchResult &p_b) const {
		if (p_a.score != p_b.score) {
			return p_a.score > p_b.score;
		}
		if (p_a.target.length() != p_b.target.length()) {
			return p_a.target.length() < p_b.target.length();
		}
		return p_a.target < p_b.target;
	}
};

bool is_boundary_char(char32_t p_char) {
	return p_char == '/' || p_char == '\\' || p_char == '-' || p_char == '_' || p_char == '.';
}

} // namespace fuzzy_search_local

bool is_boundary_at(const String &p_text, int p_index) {
	if (p_index == -1 || p_index == p_text.length()) {
		return true;
	}
	return p_index >= 0 && p_index < p_text.length() && fuzzy_search_local::is_boundary_char(p_text[p_index]);
}

void FuzzyTokenMatch::add_run(int p_start, int p_length) {
	runs.push_back(Vector2i(p_start, p_length));
	matched_length += p_length;
	interval = fuzzy_search_local::interval_union(interval, Vector2i(p_start, p_start + p_length - 1));
}

bool FuzzySearchToken::match_subsequence(FuzzyTokenMatch &r_match, const String &p_target, int p_offset,
										 int p_budget) const {
	r_match.token_index = index;
	r_match.token_length = text.length();
	int from = p_offset;
	int run_start = -1;
	int run_length = 0;
	for (int i = 0; i < text.length(); i++) {
		const int p = p_target.find_char(text[i], from);
		if (p == -1) {
			if (--p_budget < 0) {
				return false;
			}
		} else if (run_start != -1 && p == from) {
			run_length++;
			from = p + 1;
		} else {
			if (run_start != -1) {
				r_match.add_run(run_start, run_length);
			}
			run_start = p;
			run_length = 1;
			from = p + 1;
		}
	}
	if (run_start != -1) {
		r_match.add_run(run_start, run_length);
	}
	return true;
}

bool FuzzySearchToken::match_substring(FuzzyTokenMatch &r_match, const String &p_target, int p_offset) const {
	r_match.token_index = index;
	r_match.token_length = text.length();
	const int found = p_target.find(text, p_offset);
	if (found == -1) {
		return false;
	}
	r_match.add_run(found, text.length());
	return true;
}

void FuzzySearchResult::score_match(FuzzyTokenMatch &r_match, bool p_case_mismatch) const {
	int score = 20 * (r_match.matched_length - r_match.token_length) - (p_case_mismatch ? 3 : 0);
	for (const Vector2i &run : r_match.runs) {
		const int start = run.x;
		const int length = run.y;
		score += length * length * (start > last_slash ? 2 : 1);
		if (is_boundary_at(target, start - 1) || is_boundary_at(target, start + length)) {
			score += 4;
		}
		if (length == r_match.token_length) {
			score += 100;
		}
	}
	r_match.score = score;
}

bool FuzzySearchResult::overlaps(const FuzzyTokenMatch &p_match) const {
	if (!fuzzy_search_local::intervals_overlap(interval, p_match.interval)) {
		return false;
	}
	for (const FuzzyTokenMatch &accepted : token_matches) {
		if (fuzzy_search_local::intervals_overlap(accepted.interval, p_match.interval)) {
			return true;
		}
	}
	return false;
}

void FuzzySearchResult::apply_order_bonus() {
	// First index of each placement by its token's position in the query.
	Vector<int> starts;
	starts.resize(token_matches.size());
	for (const FuzzyTokenMatch &match : token_matches) {
		starts.write[match.token_index] = match.interval.x;
	}
	for (int i = 1; i < starts.size(); i++) {
		if (starts[i] < starts[i - 1]) {
			return;
		}
	}
	score++;
}

void FuzzySearch::set_query(const String &p_query) {
	tokens.clear();
	case_sensitive = false;
	for (const String &piece : p_query.split(" ", false)) {
		FuzzySearchToken token;
		token.index = tokens.size();
		token.text = piece.to_lower();
		tokens.push_back(token);
	}
	SortArray<FuzzySearchToken, fuzzy_search_local::TokenOrder> sorter;
	sorter.sort(tokens.ptrw(), tokens.size());
}

bool FuzzySearch::place_token(const FuzzySearchToken &p_token, const String &p_target, const String &p_compared,
							  FuzzySearchResult &r_result) const {
	FuzzyTokenMatch best;
	int offset = start_offset;
	while (true) {
		FuzzyTokenMatch match;
		const bool placed = allow_subsequences
									? p_token.match_subsequence(match, p_compared, offset, r_result.remaining_misses)
									: p_token.match_substring(match, p_compared, offset);
		if (!placed) {
			break;
		}
		if (match.misses() <= r_result.remaining_misses && !r_result.overlaps(match)) {
			bool case_mismatch = false;
			for (const Vector2i &run : match.runs) {
				for (int i = run.x; i < run.x + run.y && !case_mismatch; i++) {
					case_mismatch = p_target[i] != p_compared[i];
				}
			}
			r_result.score_match(match, case_mismatch);
			if (best.token_index == -1 || match.score > best.score) {
				best = match;
			}
		}
		if (!fuzzy_search_local::is_valid(match.interval)) {
			break;
		}
		offset = match.interval.x + 1;
	}
	if (best.token_index == -1) {
		return false;
	}
	r_result.score += best.score;
	r_result.interval = fuzzy_search_local::interval_union(r_result.interval, best.interval);
	r_result.remaining_misses -= best.misses();
	r_result.token_matches.push_back(best);
	return true;
}

bool FuzzySearch::match_target(const String &p_target, FuzzySearchResult &r_result) const {
	r_result.target = p_target;
	r_result.last_slash = p_target.rfind_char('/');
	r_result.remaining_misses = max_misses;
	const String compared = case_sensitive ? p_target : p_target.to_lower();
	for (const FuzzySearchToken &token : tokens) {
		if (!place_token(token, p_target, compared, r_result)) {
			return false;
		}
	}
	r_result.apply_order_bonus();
	return true;
}

void FuzzySearch::match_targets(const Vector<String> &p_targets, Vector<FuzzySearchResult> &r_results) const {
	r_results.clear();
	for (int i = 0; i < p_targets.size(); i++) {
		FuzzySearchResult result;
		result.list_index = i;
		if (match_target(p_targets[i], result)) {
			r_results.push_back(result);
		}
	}
	filter_and_sort(r_results);
}

void FuzzySearch::filter_and_sort(Vector<FuzzySearchResult> &r_results) const {
	if (r_results.is_empty()) {
		return;
	}
	float max = 0.0f;
	float sum = 0.0f;
	for (const FuzzySearchResult &result : r_results) {
		max = MAX(max, float(result.score));
		sum += float(result.score);
	}
	const float average = sum / float(r_results.size());
	const float cutoff = MIN(30.0f, average + (max - average) * 0.1f);
	Vector<FuzzySearchResult> kept;
	for (const FuzzySearchResult &result : r_results) {
		if (float(result.score) >= cutoff) {
			kept.push_back(result);
		}
	}
	SortArray<FuzzySearchResult, fuzzy_search_local::ResultOrder> sorter;
	const int limit = MAX(0, max_results);
	if (limit == 0) {
		kept.clear();
	} else if (kept.size() > limit) {
		sorter.partial_sort(0, kept.size(), limit, kept.ptrw());
		kept.resize(limit);
	} else {
		sorter.sort(kept.ptrw(), kept.size());
	}
	r_results = kept;
}
