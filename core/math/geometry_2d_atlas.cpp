#include "core/math/geometry_2d.h"

#include "core/error/error_macros.h"
#include "core/templates/sort_array.h"

// Rectangle packing: for every power-of-two atlas width from the widest
// rectangle up to 4096, rectangles (widest first) go left to right on a skyline
// of column heights; the layout whose power-of-two box is squarest wins.

namespace geometry_2d_atlas_local {

constexpr int MAX_WIDTH_POWER = 12; // Candidate widths 1 to 4096.

struct AtlasWorkRect {
	Vector2i size;
	Vector2i position;
	int index = 0;
	bool operator<(const AtlasWorkRect &p_other) const { return size.x > p_other.size.x; }
};

struct AtlasWorkRectResult {
	Vector<AtlasWorkRect> rects;
	int max_width = 0;
	int max_height = 0;
};

AtlasWorkRectResult place(Vector<AtlasWorkRect> p_rects, int p_width) {
	Vector<int> heights;
	heights.resize(p_width);
	heights.fill(0);
	int *columns = heights.ptrw();
	AtlasWorkRectResult result;
	int x = 0;
	int row_limit = 0;
	for (AtlasWorkRect &rect : p_rects) {
		if (x + rect.size.x > p_width) {
			x = 0;
		}
		int y = 0;
		for (int c = x; c < x + rect.size.x; c++) {
			y = MAX(y, columns[c]);
		}
		rect.position = Vector2i(x, y);
		const int bottom = y + rect.size.y;
		const int right = x + rect.size.x;
		if (x == 0) {
			row_limit = bottom;
		}
		for (int c = x; c < right; c++) {
			columns[c] = bottom;
		}
		result.max_height = MAX(result.max_height, bottom);
		result.max_width = MAX(result.max_width, right);
		if (x == 0 || bottom > row_limit) {
			x += rect.size.x;
		}
	}
	result.rects = p_rects;
	return result;
}

float power_of_2_at_or_above(int p_value) {
	return float(::next_power_of_2(uint32_t(p_value)));
}

} // namespace geometry_2d_atlas_local

void Geometry2D::make_atlas(const Vector<Vector2i> &p_rects, Vector<Vector2i> &r_result, Vector2i &r_size) {
	using namespace geometry_2d_atlas_local;
	ERR_FAIL_COND(p_rects.is_empty());
	// Sizes are (width, height) pairs; the reports name them that way.
	for (int i = 0; i < p_rects.size(); i++) {
		if (p_rects[i].x <= 0) {
			ERR_REPORT_("Condition \"p_rects[i].width <= 0\" is true.");
			return;
		}
		if (p_rects[i].y <= 0) {
			ERR_REPORT_("Condition \"p_rects[i].height <= 0\" is true.");
			return;
		}
	}
	Vector<AtlasWorkRect> work;
	for (int i = 0; i < p_rects.size(); i++) {
		work.push_back(AtlasWorkRect{p_rects[i], Vector2i(), i});
	}
	SortArray<AtlasWorkRect> sorter;
	sorter.sort(work.ptrw(), work.size());
	const int widest = work[0].size.x;
	ERR_FAIL_COND_MSG(widest > (1 << MAX_WIDTH_POWER), "A rectangle is wider than the widest atlas (4096).");

	AtlasWorkRectResult best;
	float best_aspect = 1e20f;
	for (int i = 0; i <= MAX_WIDTH_POWER; i++) {
		const int width = 1 << i;
		if (width < widest) {
			continue;
		}
		AtlasWorkRectResult candidate = place(work, width);
		const float h = power_of_2_at_or_above(candidate.max_height);
		const float w = power_of_2_at_or_above(candidate.max_width);
		const float aspect = h > w ? h / w : w / h;
		if (aspect < best_aspect) {
			best_aspect = aspect;
			best = candidate;
		}
	}
	r_result.resize(p_rects.size());
	Vector2i *positions = r_result.ptrw();
	for (const AtlasWorkRect &rect : best.rects) {
		positions[rect.index] = rect.position;
	}
	r_size = Vector2i(best.max_width, best.max_height);
}
