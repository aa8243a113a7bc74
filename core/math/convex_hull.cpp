#include "core/math/convex_hull.h"

#include "core/math/aabb.h"
#include "core/math/convex_hull_internal.h"
#include "core/templates/a_hash_map.h"
#include "core/templates/sort_array.h"

#include <utility>

// The driver of the hull: snapping to the grid, the recursive divide and conquer
// over the sorted grid points, and the walk that turns the half-edge structure
// into mesh vertices, edges and faces.

namespace ConvexHullInternal {

constexpr float GRID_STEPS = 10216.0f;

Vertex *Computation::new_vertex(const Point32 &p_point) {
	Vertex *v = vertex_pool.alloc();
	v->point = p_point;
	return v;
}

Computation::~Computation() {
	vertex_pool._reset(true);
	edge_pool._reset(true);
}

void Computation::compute(int32_t p_start, int32_t p_end, PartialHull &r_result) {
	const int32_t n = p_end - p_start;
	if (n == 0) {
		r_result = PartialHull();
		return;
	}
	Vertex *v = sorted_vertices[p_start];
	if (n == 2 && !v->point.same_place(sorted_vertices[p_start + 1]->point)) {
		Vertex *w = sorted_vertices[p_start + 1];
		const int32_t dx = v->point.x - w->point.x;
		const int32_t dy = v->point.y - w->point.y;
		if (dx == 0 && dy == 0) {
			v->next = v;
			v->prev = v;
			r_result = PartialHull{v, v, v, v};
		} else {
			v->next = w;
			v->prev = w;
			w->next = v;
			w->prev = v;
			const bool v_first_xy = dx < 0 || (dx == 0 && dy < 0);
			const bool v_first_yx = dy < 0 || (dy == 0 && dx < 0);
			r_result.min_xy = v_first_xy ? v : w;
			r_result.max_xy = v_first_xy ? w : v;
			r_result.min_yx = v_first_yx ? v : w;
			r_result.max_yx = v_first_yx ? w : v;
		}
		Edge *e = new_edge_pair(v, w);
		e->link(e);
		v->edges = e;
		e = e->reverse;
		e->link(e);
		w->edges = e;
		return;
	}
	if (n <= 2) {
		v->edges = nullptr;
		v->next = v;
		v->prev = v;
		r_result = PartialHull{v, v, v, v};
		return;
	}
	const int32_t split0 = p_start + n / 2;
	const Point32 last_left = sorted_vertices[split0 - 1]->point;
	int32_t split1 = split0;
	while (split1 < p_end && sorted_vertices[split1]->point.same_place(last_left)) {
		split1++;
	}
	compute(p_start, split0, r_result);
	PartialHull right;
	compute(split1, p_end, right);
	merge(r_result, right);
}

struct PointLess {
	bool operator()(const Point32 &p_a, const Point32 &p_b) const {
		if (p_a.y != p_b.y) {
			return p_a.y < p_b.y;
		}
		if (p_a.x != p_b.x) {
			return p_a.x < p_b.x;
		}
		return p_a.z < p_b.z;
	}
};

// The grid frame: which input axis each grid coordinate runs along, and the
// (possibly negated) step per input axis.
struct GridFrame {
	int medium = 0;
	int largest = 0;
	int smallest = 0;
	Vector3 scale;
	Vector3 inverse;
	Vector3 origin;
};

GridFrame make_frame(const AABB &p_box) {
	const Vector3 &size = p_box.size;
	GridFrame frame;
	if (size.x >= size.y) {
		frame.largest = size.z > size.x ? 2 : 0;
		frame.smallest = size.z <= size.y ? 2 : 1;
	} else {
		frame.largest = size.z > size.y ? 2 : 1;
		frame.smallest = size.z <= size.x ? 2 : 0;
	}
	if (frame.largest == frame.smallest) {
		frame.smallest = (frame.largest + 1) % 3;
	}
	frame.medium = 3 - frame.largest - frame.smallest;
	frame.scale = size / GRID_STEPS;
	if ((frame.medium + 1) % 3 != frame.largest) {
		frame.scale = -frame.scale;
	}
	for (int axis = 0; axis < 3; axis++) {
		frame.inverse[axis] = frame.scale[axis] != 0 ? 1.0f / frame.scale[axis] : 0.0f;
	}
	frame.origin = p_box.position;
	return frame;
}

Vector3 to_space(const GridFrame &p_frame, const Point32 &p_point) {
	Vector3 v;
	v[p_frame.medium] = float(p_point.x);
	v[p_frame.largest] = float(p_point.y);
	v[p_frame.smallest] = float(p_point.z);
	return v * p_frame.scale + p_frame.origin;
}

} // namespace ConvexHullInternal

namespace convex_hull_local {

using namespace ConvexHullInternal;

// An output half-edge: the distance to the previous edge around its source,
// the distance to its twin (+1 or -1) and its target vertex.
struct OutputEdge {
	int32_t next_delta = 0;
	int32_t reverse_delta = 0;
	int32_t target = -1;
};

struct Output {
	LocalVector<Vector3> vertices;
	LocalVector<OutputEdge> edges;
	LocalVector<int32_t> face_first_edges;
};

// Numbers the vertices breadth-first from p_start and emits each edge pair
// once; the faces are found on a second walk.
void walk_output(Vertex *p_start, const GridFrame &p_frame, Output &r_out) {
	LocalVector<Vertex *> list;
	p_start->copy = 0;
	list.push_back(p_start);
	for (uint32_t k = 0; k < list.size(); k++) {
		Vertex *v = list[k];
		r_out.vertices.push_back(to_space(p_frame, v->point));
		Edge *first = v->edges;
		if (!first) {
			continue;
		}
		int32_t prev_copy = -1;
		int32_t first_copy = -1;
		Edge *e = first;
		do {
			if (e->copy < 0) {
				const int32_t s = int32_t(r_out.edges.size());
				r_out.edges.push_back(OutputEdge{0, 1, 0});
				r_out.edges.push_back(OutputEdge{0, -1, int32_t(k)});
				e->copy = s;
				e->reverse->copy = s + 1;
				if (e->target->copy < 0) {
					e->target->copy = int32_t(list.size());
					list.push_back(e->target);
				}
				r_out.edges[s].target = e->target->copy;
			}
			if (prev_copy >= 0) {
				r_out.edges[e->copy].next_delta = prev_copy - e->copy;
			} else {
				first_copy = e->copy;
			}
			prev_copy = e->copy;
			e = e->next;
		} while (e != first);
		r_out.edges[first_copy].next_delta = prev_copy - first_copy;
	}
	for (Vertex *v : list) {
		Edge *first = v->edges;
		if (!first) {
			continue;
		}
		Edge *e = first;
		do {
			if (e->copy >= 0) {
				r_out.face_first_edges.push_back(e->copy);
				Edge *f = e;
				do {
					f->copy = -1;
					f = f->reverse->prev;
				} while (f != e);
			}
			e = e->next;
		} while (e != first);
	}
}

int32_t next_face_edge(const LocalVector<OutputEdge> &p_edges, int32_t p_edge) {
	const int32_t twin = p_edge + p_edges[p_edge].reverse_delta;
	return twin + p_edges[twin].next_delta;
}

int32_t source_of(const LocalVector<OutputEdge> &p_edges, int32_t p_edge) {
	return p_edges[p_edge + p_edges[p_edge].reverse_delta].target;
}

void fill_mesh(const Output &p_out, Geometry3D::MeshData &r_mesh) {
	r_mesh.vertices = p_out.vertices;
	const LocalVector<OutputEdge> &edges = p_out.edges;
	LocalVector<int32_t> edge_faces;
	edge_faces.resize(edges.size());
	for (int32_t &face : edge_faces) {
		face = -1;
	}
	for (uint32_t f = 0; f < p_out.face_first_edges.size(); f++) {
		const int32_t first = p_out.face_first_edges[f];
		int32_t e = first;
		do {
			edge_faces[e] = int32_t(f);
			e = next_face_edge(edges, e);
		} while (e != first);
	}

	r_mesh.edges.resize(edges.size() / 2);
	AHashMap<uint64_t, int32_t> edge_map;
	uint32_t edges_copied = 0;
	for (uint32_t i = 0; i < edges.size(); i++) {
		ERR_CONTINUE(edge_faces[i] == -1);
		const int32_t a = source_of(edges, int32_t(i));
		const int32_t b = edges[i].target;
		if (a < b) {
			ERR_BREAK(edges_copied >= (uint32_t)r_mesh.edges.size());
			r_mesh.edges[edges_copied] = Geometry3D::MeshData::Edge{a, b, edge_faces[i], -1};
			edge_map.insert((uint64_t(uint32_t(a)) << 32) | uint32_t(b), int32_t(edges_copied));
			edges_copied++;
		} else {
			int32_t *found = edge_map.getptr((uint64_t(uint32_t(b)) << 32) | uint32_t(a));
			ERR_CONTINUE_MSG(!found, "Invalid edge");
			r_mesh.edges[*found].face_second = edge_faces[i];
		}
	}
	if (edges_copied != r_mesh.edges.size()) {
		ERR_PRINT("Invalid edge count.");
	}

	r_mesh.faces.resize(p_out.face_first_edges.size());
	for (uint32_t f = 0; f < p_out.face_first_edges.size(); f++) {
		Geometry3D::MeshData::Face &face = r_mesh.faces[f];
		const int32_t first = p_out.face_first_edges[f];
		int32_t e = first;
		do {
			face.indices.push_back(edges[e].target);
			e = next_face_edge(edges, e);
		} while (e != first);
		if (face.indices.size() < 3) {
			WARN_PRINT("Too few vertices per face.");
			continue;
		}
		for (uint32_t i = 1, j = face.indices.size() - 1; i < j; i++, j--) {
			std::swap(face.indices[i], face.indices[j]);
		}
		const Vector3 &p0 = r_mesh.vertices[face.indices[0]];
		const Vector3 &p1 = r_mesh.vertices[face.indices[1]];
		const Vector3 &p2 = r_mesh.vertices[face.indices[2]];
		const Vector3 normal = Geometry3D::safe_normalized((p0 - p2).cross(p0 - p1));
		face.plane = Plane(normal, normal.dot(p0));
	}
}

} // namespace convex_hull_local

Error ConvexHullComputer::convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh) {
	using namespace ConvexHullInternal;
	r_mesh.faces.clear();
	r_mesh.edges.clear();
	r_mesh.vertices.clear();
	if (p_points.is_empty()) {
		return FAILED;
	}
	// Grid coordinates must stay within the grid for the exact predicates to hold:
	// a non-finite point, or a cloud whose extent overflows, would make the merge
	// loop forever.
	AABB box(p_points[0], Vector3());
	for (const Vector3 &point : p_points) {
		ERR_FAIL_COND_V_MSG(!point.is_finite(), ERR_INVALID_PARAMETER, "Convex hull points must be finite.");
		box = box.expand(point);
	}
	ERR_FAIL_COND_V_MSG(!box.size.is_finite(), ERR_INVALID_PARAMETER, "Convex hull points must be finite.");
	const GridFrame frame = make_frame(box);

	LocalVector<Point32> grid;
	grid.resize(uint32_t(p_points.size()));
	for (int32_t i = 0; i < int32_t(p_points.size()); i++) {
		const Vector3 q = (p_points[i] - frame.origin) * frame.inverse;
		grid[i] = Point32{double_to_int32(q[frame.medium]), double_to_int32(q[frame.largest]),
						  double_to_int32(q[frame.smallest]), i};
	}
	SortArray<Point32, PointLess> sorter;
	sorter.sort(grid.ptr(), grid.size());

	Computation computation;
	for (const Point32 &point : grid) {
		computation.sorted_vertices.push_back(computation.new_vertex(point));
	}
	PartialHull hull;
	computation.compute(0, int32_t(grid.size()), hull);

	convex_hull_local::Output out;
	convex_hull_local::walk_output(hull.min_xy, frame, out);
	convex_hull_local::fill_mesh(out, r_mesh);
	return OK;
}
