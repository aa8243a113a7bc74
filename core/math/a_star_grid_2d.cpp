// AStarGrid2D grid model: settings, rebuild and per-cell queries and edits.
#include "core/math/a_star_grid_2d.h"

#include "core/variant/dictionary.h"

namespace a_star_grid_2d_local {
const char *const NOT_INITIALIZED = "Grid is not initialized. Call the update method.";
} // namespace a_star_grid_2d_local

void AStarGrid2D::set_region(const Rect2i &p_region) {
	ERR_FAIL_COND(p_region.size.x < 0 || p_region.size.y < 0);
	if (p_region != region) {
		region = p_region;
		dirty = true;
	}
}

void AStarGrid2D::set_size(const Vector2i &p_size) {
	ERR_ONCE_(err_print_error_with_message(
			FUNCTION_STR, __FILE__, __LINE__, "This method has been deprecated and will be removed in the future.",
			R"(The "size" property is deprecated, use "region" instead.)", false, ERROR_TYPE_WARNING));
	ERR_FAIL_COND(p_size.x < 0 || p_size.y < 0);
	if (p_size != region.size) {
		region.size = p_size;
		dirty = true;
	}
}

void AStarGrid2D::set_offset(const Vector2 &p_offset) {
	if (!offset.is_equal_approx(p_offset)) {
		offset = p_offset;
		dirty = true;
	}
}

void AStarGrid2D::set_cell_size(const Vector2 &p_cell_size) {
	if (!cell_size.is_equal_approx(p_cell_size)) {
		cell_size = p_cell_size;
		dirty = true;
	}
}

void AStarGrid2D::set_cell_shape(CellShape p_cell_shape) {
	if (cell_shape == p_cell_shape) {
		return;
	}
	ERR_FAIL_INDEX(p_cell_shape, CellShape::CELL_SHAPE_MAX);
	cell_shape = p_cell_shape;
	dirty = true;
}

void AStarGrid2D::set_diagonal_mode(DiagonalMode p_diagonal_mode) {
	ERR_FAIL_INDEX((int)p_diagonal_mode, (int)DIAGONAL_MODE_MAX);
	diagonal_mode = p_diagonal_mode;
}

void AStarGrid2D::set_default_compute_heuristic(Heuristic p_heuristic) {
	ERR_FAIL_INDEX((int)p_heuristic, (int)HEURISTIC_MAX);
	default_compute_heuristic = p_heuristic;
}

void AStarGrid2D::set_default_estimate_heuristic(Heuristic p_heuristic) {
	ERR_FAIL_INDEX((int)p_heuristic, (int)HEURISTIC_MAX);
	default_estimate_heuristic = p_heuristic;
}

Vector2 AStarGrid2D::_cell_position(int32_t p_x, int32_t p_y) const {
	const real_t hw = cell_size.x / 2;
	const real_t hh = cell_size.y / 2;
	switch (cell_shape) {
		case CELL_SHAPE_ISOMETRIC_RIGHT:
			return Vector2(offset.x + (real_t(p_x + p_y) * hw + hw), offset.y + (real_t(p_y - p_x) * hh + hh));
		case CELL_SHAPE_ISOMETRIC_DOWN:
			return Vector2(offset.x + (real_t(p_x - p_y) * hw + hw), offset.y + (real_t(p_x + p_y) * hh + hh));
		default:
			return Vector2(offset.x + real_t(p_x) * cell_size.x, offset.y + real_t(p_y) * cell_size.y);
	}
}

void AStarGrid2D::update() {
	if (!dirty) {
		return;
	}
	point_rows.clear();
	solid_flags.clear();
	const int32_t end_x = region.get_end().x;
	const int32_t end_y = region.get_end().y;
	for (int32_t i = 0; i < region.size.x + 2; i++) {
		solid_flags.push_back(true);
	}
	for (int32_t y = region.position.y; y < end_y; y++) {
		solid_flags.push_back(true);
		LocalVector<Point> row;
		row.reserve(uint32_t(region.size.x));
		for (int32_t x = region.position.x; x < end_x; x++) {
			Point point;
			point.id = Vector2i(x, y);
			point.position = _cell_position(x, y);
			row.push_back(point);
			solid_flags.push_back(false);
		}
		solid_flags.push_back(true);
		point_rows.push_back(row);
	}
	for (int32_t i = 0; i < region.size.x + 2; i++) {
		solid_flags.push_back(true);
	}
	dirty = false;
}

void AStarGrid2D::clear() {
	point_rows.clear();
	region = Rect2i();
}

bool AStarGrid2D::is_in_bounds(int32_t p_x, int32_t p_y) const {
	return p_x >= region.position.x && p_x < region.get_end().x && p_y >= region.position.y && p_y < region.get_end().y;
}

void AStarGrid2D::set_point_solid(const Vector2i &p_id, bool p_solid) {
	ERR_FAIL_COND_MSG(dirty, a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_MSG(!is_in_boundsv(p_id),
					  vformat("Can't set if point is disabled. Point %s out of bounds %s.", p_id, region));
	_solid_flag(p_id.x, p_id.y) = p_solid;
}

bool AStarGrid2D::is_point_solid(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, false, a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), false,
						vformat("Can't get if point is disabled. Point %s out of bounds %s.", p_id, region));
	return _solid(p_id.x, p_id.y);
}

void AStarGrid2D::set_point_weight_scale(const Vector2i &p_id, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(dirty, a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_MSG(!is_in_boundsv(p_id),
					  vformat("Can't set point's weight scale. Point %s out of bounds %s.", p_id, region));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0f,
					  vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	_get_point(p_id.x, p_id.y)->weight_scale = p_weight_scale;
}

real_t AStarGrid2D::get_point_weight_scale(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, 0, a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), 0,
						vformat("Can't get point's weight scale. Point %s out of bounds %s.", p_id, region));
	return point_rows[uint32_t(p_id.y - region.position.y)][uint32_t(p_id.x - region.position.x)].weight_scale;
}

template <typename Fill>
void AStarGrid2D::_for_overlap(const Rect2i &p_rect, Fill p_fill) {
	const Vector2i end = region.get_end();
	const Vector2i rect_end = p_rect.get_end();
	if (p_rect.position.x >= end.x || region.position.x >= rect_end.x || p_rect.position.y >= end.y ||
		region.position.y >= rect_end.y) {
		return;
	}
	for (int32_t y = MAX(p_rect.position.y, region.position.y); y < MIN(rect_end.y, end.y); y++) {
		for (int32_t x = MAX(p_rect.position.x, region.position.x); x < MIN(rect_end.x, end.x); x++) {
			p_fill(x, y);
		}
	}
}

void AStarGrid2D::fill_solid_region(const Rect2i &p_region, bool p_solid) {
	ERR_FAIL_COND_MSG(dirty, a_star_grid_2d_local::NOT_INITIALIZED);
	_for_overlap(p_region, [this, p_solid](int32_t x, int32_t y) { _solid_flag(x, y) = p_solid; });
}

void AStarGrid2D::fill_weight_scale_region(const Rect2i &p_region, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(dirty, a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0f,
					  vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	_for_overlap(p_region,
				 [this, p_weight_scale](int32_t x, int32_t y) { _get_point(x, y)->weight_scale = p_weight_scale; });
}

Vector2 AStarGrid2D::get_point_position(const Vector2i &p_id) const {
	ERR_FAIL_COND_V_MSG(dirty, Vector2(), a_star_grid_2d_local::NOT_INITIALIZED);
	ERR_FAIL_COND_V_MSG(!is_in_boundsv(p_id), Vector2(),
						vformat("Can't get point's position. Point %s out of bounds %s.", p_id, region));
	return point_rows[uint32_t(p_id.y - region.position.y)][uint32_t(p_id.x - region.position.x)].position;
}

TypedArray<Dictionary> AStarGrid2D::get_point_data_in_region(const Rect2i &p_region) const {
	ERR_FAIL_COND_V_MSG(dirty, TypedArray<Dictionary>(), a_star_grid_2d_local::NOT_INITIALIZED);
	const Rect2i inter = region.intersection(p_region);
	TypedArray<Dictionary> data;
	for (int32_t y = inter.position.y; y < inter.get_end().y; y++) {
		for (int32_t x = inter.position.x; x < inter.get_end().x; x++) {
			const Point &p = point_rows[uint32_t(y - region.position.y)][uint32_t(x - region.position.x)];
			Dictionary dict;
			dict["id"] = p.id;
			dict["position"] = p.position;
			dict["solid"] = _solid(x, y);
			dict["weight_scale"] = p.weight_scale;
			data.push_back(dict);
		}
	}
	return data;
}
