#include "core/string/node_path.h"

#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant.h"

#include <atomic>

// The caches are filled lazily in a block other threads may share. Each is published
// once: a cached flag is set (release) after the value is written, and readers test
// the flag (acquire) before reading. The joined names are stored under cache_mutex so
// that two first users cannot both write the same StringName.
struct NodePath::NodePathData {
	AtomicRefCount refcount;
	Vector<StringName> path;
	Vector<StringName> subpath;
	StringName cached_names;
	StringName cached_subnames;
	bool absolute = false;
	std::atomic<bool> names_cached = false;
	std::atomic<bool> subnames_cached = false;
	std::atomic<bool> hash_cached = false;
	std::atomic<uint32_t> cached_hash = 0;
};

namespace {

Mutex cache_mutex;

String join(const Vector<StringName> &p_parts, const char *p_separator) {
	String joined;
	for (int i = 0; i < p_parts.size(); i++) {
		if (i > 0) {
			joined += p_separator;
		}
		joined += String(p_parts[i]);
	}
	return joined;
}

StringName cached_join(std::atomic<bool> &p_cached, StringName &p_cache, const Vector<StringName> &p_parts,
					   const char *p_separator) {
	if (p_cached.load(std::memory_order_acquire)) {
		return p_cache;
	}
	// An empty join is not cached; it is cheap to make again.
	const StringName joined(join(p_parts, p_separator));
	if (joined.is_empty()) {
		return joined;
	}
	MutexLock lock(cache_mutex);
	if (!p_cached.load(std::memory_order_relaxed)) {
		p_cache = joined;
		p_cached.store(true, std::memory_order_release);
	}
	return p_cache;
}

} // namespace

NodePath::NodePathData *NodePath::_make_data(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath,
											 bool p_absolute) {
	if (p_path.is_empty() && p_subpath.is_empty() && !p_absolute) {
		return nullptr;
	}
	NodePathData *new_data = memnew(NodePathData);
	ERR_FAIL_NULL_V(new_data, nullptr);
	new_data->refcount.set(1);
	new_data->path = p_path;
	new_data->subpath = p_subpath;
	new_data->absolute = p_absolute;
	return new_data;
}

void NodePath::_share(NodePathData *p_data) {
	if (p_data && p_data->refcount.conditional_increment() != 0) {
		data = p_data;
	}
}

void NodePath::unref() {
	if (data && data->refcount.decrement() == 0) {
		memdelete(data);
	}
	data = nullptr;
}

bool NodePath::is_absolute() const {
	return data && data->absolute;
}

int NodePath::get_name_count() const {
	return data ? data->path.size() : 0;
}

StringName NodePath::get_name(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->path.size(), StringName());
	return data->path[p_idx];
}

int NodePath::get_subname_count() const {
	return data ? data->subpath.size() : 0;
}

StringName NodePath::get_subname(int p_idx) const {
	ERR_FAIL_NULL_V(data, StringName());
	ERR_FAIL_INDEX_V(p_idx, data->subpath.size(), StringName());
	return data->subpath[p_idx];
}

StringName NodePath::get_concatenated_names() const {
	ERR_FAIL_NULL_V(data, StringName());
	return cached_join(data->names_cached, data->cached_names, data->path, "/");
}

StringName NodePath::get_concatenated_subnames() const {
	ERR_FAIL_NULL_V(data, StringName());
	return cached_join(data->subnames_cached, data->cached_subnames, data->subpath, ":");
}

void NodePath::recompute_hash() const {
	const uint64_t names_hash = get_concatenated_names().hash();
	const uint64_t subnames_hash = get_concatenated_subnames().hash();
	const uint32_t h = hash_one_uint64((names_hash << 32) | subnames_hash);
	data->cached_hash.store(data->absolute ? h : ~h, std::memory_order_relaxed);
	data->hash_cached.store(true, std::memory_order_release);
}

uint32_t NodePath::hash() const {
	if (!data) {
		return 0;
	}
	if (!data->hash_cached.load(std::memory_order_acquire)) {
		recompute_hash();
	}
	return data->cached_hash.load(std::memory_order_relaxed);
}

void NodePath::prepend_dot() {
	if (!data || data->path.is_empty() || String(data->path[0]) == ".") {
		return;
	}
	data->path.insert(0, StringName("."));
	data->cached_names = StringName();
	data->names_cached.store(false, std::memory_order_release);
	data->hash_cached.store(false, std::memory_order_release);
}

NodePath::operator String() const {
	if (!data) {
		return String();
	}
	String text = data->absolute ? String("/") : String();
	text += String(get_concatenated_names());
	const String subnames = get_concatenated_subnames();
	if (!subnames.is_empty()) {
		text += ":";
		text += subnames;
	}
	return text;
}

bool NodePath::operator==(const NodePath &p_path) const {
	if (data == p_path.data) {
		return true;
	}
	if (!data || !p_path.data) {
		return false;
	}
	if (data->hash_cached.load(std::memory_order_acquire) && p_path.data->hash_cached.load(std::memory_order_acquire) &&
		data->cached_hash.load(std::memory_order_relaxed) != p_path.data->cached_hash.load(std::memory_order_relaxed)) {
		return false;
	}
	if (data->absolute != p_path.data->absolute) {
		return false;
	}
	if (data->path.size() != p_path.data->path.size() || data->subpath.size() != p_path.data->subpath.size()) {
		return false;
	}
	for (int i = 0; i < data->path.size(); i++) {
		if (data->path[i] != p_path.data->path[i]) {
			return false;
		}
	}
	for (int i = 0; i < data->subpath.size(); i++) {
		if (data->subpath[i] != p_path.data->subpath[i]) {
			return false;
		}
	}
	return true;
}

NodePath &NodePath::operator=(const NodePath &p_path) {
	if (this != &p_path) {
		unref();
		_share(p_path.data);
	}
	return *this;
}

NodePath &NodePath::operator=(NodePath &&p_path) {
	if (this != &p_path) {
		unref();
		data = p_path.data;
		p_path.data = nullptr;
	}
	return *this;
}

NodePath::NodePath(const NodePath &p_path) {
	_share(p_path.data);
}

NodePath::NodePath(const Vector<StringName> &p_path, const Vector<StringName> &p_subpath, bool p_absolute) {
	data = _make_data(p_path, p_subpath, p_absolute);
}

// Names and subnames count as one sequence; each part is sliced on its own.
NodePath NodePath::slice(int p_begin, int p_end) const {
	if (!data) {
		return NodePath();
	}
	const int name_count = data->path.size();
	const int total = name_count + data->subpath.size();
	const int begin = p_begin < 0 ? MAX(p_begin, -total) + total : MIN(p_begin, total);
	const int end = p_end < 0 ? MAX(p_end, -total) + total : MIN(p_end, total);
	const Vector<StringName> names = data->path.slice(begin, end);
	const Vector<StringName> subnames = data->subpath.slice(MAX(0, begin - name_count), MAX(0, end - name_count));
	return NodePath(names, subnames, data->absolute && begin == 0);
}

NodePath NodePath::rel_path_to(const NodePath &p_np) const {
	ERR_FAIL_COND_V(!is_absolute(), NodePath());
	ERR_FAIL_COND_V(!p_np.is_absolute(), NodePath());

	const Vector<StringName> &from = data->path;
	const Vector<StringName> &to = p_np.data->path;
	int common = 0;
	while (common < from.size() && common < to.size() && from[common] == to[common]) {
		common++;
	}

	Vector<StringName> names;
	const StringName up("..");
	for (int i = common; i < from.size(); i++) {
		names.push_back(up);
	}
	for (int i = common; i < to.size(); i++) {
		names.push_back(to[i]);
	}
	if (names.is_empty()) {
		names.push_back(StringName("."));
	}
	return NodePath(names, p_np.data->subpath, false);
}

NodePath NodePath::get_as_property_path() const {
	if (!data || data->path.is_empty()) {
		return *this;
	}
	Vector<StringName> subnames;
	subnames.push_back(StringName(join(data->path, "/")));
	subnames.append_array(data->subpath);
	return NodePath(Vector<StringName>(), subnames, false);
}

NodePath NodePath::simplified() const {
	if (!data) {
		return NodePath();
	}
	const StringName dot(".");
	const StringName dot_dot("..");
	Vector<StringName> names = data->path;
	for (int i = 0; i < names.size() && names.size() > 1;) {
		if (names[i] == dot) {
			names.remove_at(i);
		} else if (i > 0 && names[i] == dot_dot && names[i - 1] != dot && names[i - 1] != dot_dot) {
			names.remove_at(i - 1);
			names.remove_at(i - 1);
			if (names.is_empty()) {
				names.push_back(dot);
				break;
			}
			i--;
		} else {
			i++;
		}
	}
	return NodePath(names, data->subpath, data->absolute);
}

// Path text: names separated by "/" (a leading "/" makes the path absolute),
// then subnames each introduced by ":". Empty names are dropped; an empty
// subname before a ":" makes the whole text invalid.
NodePath::NodePath(const String &p_path) {
	const int length = p_path.length();
	if (length == 0) {
		return;
	}
	const bool absolute = p_path[0] == '/';

	Vector<StringName> subpath;
	int names_end = length;
	const int colon = p_path.find_char(':');
	if (colon != -1) {
		int from = colon + 1;
		for (int i = from; i <= length; i++) {
			if (i < length && p_path[i] != ':') {
				continue;
			}
			if (i > from) {
				subpath.push_back(StringName(p_path.substr(from, i - from)));
			} else if (i < length) {
				ERR_FAIL_MSG(vformat("Invalid NodePath '%s'.", p_path));
			}
			from = i + 1;
		}
		names_end = colon;
	}

	Vector<StringName> path;
	int from = absolute ? 1 : 0;
	for (int i = from; i <= names_end; i++) {
		if (i < names_end && p_path[i] != '/') {
			continue;
		}
		if (i > from) {
			path.push_back(StringName(p_path.substr(from, i - from)));
		}
		from = i + 1;
	}

	data = _make_data(path, subpath, absolute);
}
