#pragma once

// AStarGrid2D: A* path search on a rectangular grid of cells. Changing a shaping
// setting (region, offset, cell size, cell shape) only marks the grid dirty;
// update() rebuilds the cells, and every per-cell operation and search refuses
// to run while the grid is dirty. Solid flags carry a ring of solid cells around
// the region so that neighbour tests and jump scans need no bounds checks.
// No locking: one grid serves one caller at a time.

#include "core/math/rect2i.h"
#include "core/object/ref_counted.h"
#include "core/templates/local_vector.h"
#include "core/templates/vector.h"
#include "core/variant/typed_array.h"

class Dictionary;

class AStarGrid2D : public RefCounted {
	ZVCLASS(AStarGrid2D, RefCounted);

public:
	enum CellShape {
		CELL_SHAPE_SQUARE,
		CELL_SHAPE_ISOMETRIC_RIGHT,
		CELL_SHAPE_ISOMETRIC_DOWN,
		CELL_SHAPE_MAX,
	};
	enum DiagonalMode {
		DIAGONAL_MODE_ALWAYS,
		DIAGONAL_MODE_NEVER,
		DIAGONAL_MODE_AT_LEAST_ONE_WALKABLE,
		DIAGONAL_MODE_ONLY_IF_NO_OBSTACLES,
		DIAGONAL_MODE_MAX,
	};
	enum Heuristic {
		HEURISTIC_EUCLIDEAN,
		HEURISTIC_MANHATTAN,
		HEURISTIC_OCTILE,
		HEURISTIC_CHEBYSHEV,
		HEURISTIC_MAX,
	};

	struct Point {
		Vector2i id;
		Vector2 position;
		real_t weight_scale = 1.0f;
		Point *came_from = nullptr;
		real_t g_score = 0;
		real_t f_score = 0;
		uint64_t open_mark = 0;
		uint64_t closed_mark = 0;
		real_t reach_cost = 0;
		real_t remaining_estimate = 0;
	};

private:
	Rect2i region;
	Vector2 offset;
	Vector2 cell_size = Vector2(1, 1);
	bool dirty = false;
	CellShape cell_shape = CELL_SHAPE_SQUARE;
	bool jumping_enabled = false;
	DiagonalMode diagonal_mode = DIAGONAL_MODE_ALWAYS;
	Heuristic default_compute_heuristic = HEURISTIC_EUCLIDEAN;
	Heuristic default_estimate_heuristic = HEURISTIC_EUCLIDEAN;
	LocalVector<bool> solid_flags;
	LocalVector<LocalVector<Point>> point_rows;
	Point *search_end = nullptr;
	Point *closest_reached = nullptr;
	uint64_t search_pass = 1;

	bool _solid(int32_t p_x, int32_t p_y) const {
		return solid_flags[uint32_t((p_y - region.position.y + 1) * (region.size.x + 2) +
									(p_x - region.position.x + 1))];
	}
	bool &_solid_flag(int32_t p_x, int32_t p_y) {
		return solid_flags[uint32_t((p_y - region.position.y + 1) * (region.size.x + 2) +
									(p_x - region.position.x + 1))];
	}
	Point *_get_point(int32_t p_x, int32_t p_y) {
		return &point_rows[uint32_t(p_y - region.position.y)][uint32_t(p_x - region.position.x)];
	}
	Vector2 _cell_position(int32_t p_x, int32_t p_y) const;
	// Calls p_fill(x, y) for each cell of the overlap of p_rect with the region.
	template <typename Fill>
	void _for_overlap(const Rect2i &p_rect, Fill p_fill);

	void _collect_neighbors(const Point *p_point, LocalVector<Point *> &r_neighbors);
	Point *_scan_straight(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy, bool p_from_behind);
	Point *_jump(const Point *p_from, const Point *p_to);
	Point *_jump_diagonal(int32_t p_x, int32_t p_y, int32_t p_dx, int32_t p_dy);
	Point *_jump_vertical(int32_t p_x, int32_t p_y, int32_t p_dy);
	bool _solve(Point *p_begin, Point *p_end, bool p_allow_partial);
	// The points from p_from to p_to (or the closest reached one), or an empty list.
	LocalVector<Point *> _path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial);

public:
	void set_region(const Rect2i &p_region);
	Rect2i get_region() const { return region; }
	void set_size(const Vector2i &p_size);
	Vector2i get_size() const { return region.size; }
	void set_offset(const Vector2 &p_offset);
	Vector2 get_offset() const { return offset; }
	void set_cell_size(const Vector2 &p_cell_size);
	Vector2 get_cell_size() const { return cell_size; }
	void set_cell_shape(CellShape p_cell_shape);
	CellShape get_cell_shape() const { return cell_shape; }
	void set_jumping_enabled(bool p_enabled) { jumping_enabled = p_enabled; }
	bool is_jumping_enabled() const { return jumping_enabled; }
	void set_diagonal_mode(DiagonalMode p_diagonal_mode);
	DiagonalMode get_diagonal_mode() const { return diagonal_mode; }
	void set_default_compute_heuristic(Heuristic p_heuristic);
	Heuristic get_default_compute_heuristic() const { return default_compute_heuristic; }
	void set_default_estimate_heuristic(Heuristic p_heuristic);
	Heuristic get_default_estimate_heuristic() const { return default_estimate_heuristic; }
	bool is_dirty() const { return dirty; }

	void update();
	void clear();
	bool is_in_bounds(int32_t p_x, int32_t p_y) const;
	bool is_in_boundsv(const Vector2i &p_id) const { return is_in_bounds(p_id.x, p_id.y); }

	void set_point_solid(const Vector2i &p_id, bool p_solid = true);
	bool is_point_solid(const Vector2i &p_id) const;
	void set_point_weight_scale(const Vector2i &p_id, real_t p_weight_scale);
	real_t get_point_weight_scale(const Vector2i &p_id) const;
	void fill_solid_region(const Rect2i &p_region, bool p_solid = true);
	void fill_weight_scale_region(const Rect2i &p_region, real_t p_weight_scale);
	Vector2 get_point_position(const Vector2i &p_id) const;
	TypedArray<Dictionary> get_point_data_in_region(const Rect2i &p_region) const;

	static real_t heuristic(Heuristic p_heuristic, const Vector2i &p_from, const Vector2i &p_to);
	virtual real_t _estimate_cost(const Vector2i &p_from_id, const Vector2i &p_end_id) const;
	virtual real_t _compute_cost(const Vector2i &p_from_id, const Vector2i &p_to_id) const;

	Vector<Vector2> get_point_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path = false);
	TypedArray<Vector2i> get_id_path(const Vector2i &p_from, const Vector2i &p_to, bool p_allow_partial_path = false);
};
