#include "core/extension/zvextension_special_compat_hashes.h"

#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"

namespace zvextension_special_compat_hashes_local {

struct Row {
	const char *class_name;
	const char *method;
	uint32_t legacy_hash;
	uint32_t current_hash;
};

// Rows of one class stay together, in table order.
constexpr Row ROWS[] = {
		{"AESContext", "start", 0xBCCD5B87, 0xBA1C379F},
		{"AStar2D", "add_point", 0xC8E0F1A4, 0xF2D762DA},
		{"AStar2D", "connect_points", 0xE1A02BE7, 0xDD29A610},
		{"AStar2D", "disconnect_points", 0xE1A02BE7, 0xDD29A610},
		{"AStar3D", "add_point", 0xAE19BED7, 0x3DE95B4E},
		{"AStar3D", "connect_points", 0xE1A02BE7, 0xDD29A610},
		{"AStar3D", "disconnect_points", 0xE1A02BE7, 0xDD29A610},
		{"AnimationPlayer", "play", 0xDC6A3489, 0xB9DCE17F},
		{"AnimationPlayer", "play", 0x846788DD, 0xB9DCE17F},
		{"DirAccess", "list_dir_begin", 0x7848FD83, 0x09E93E29},
		{"DirAccess", "list_dir_begin", 0x9BA057C9, 0x09E93E29},
		{"IP", "resolve_hostname", 0x17A7AA9F, 0xFF4DE6E1},
		{"Node", "add_child", 0xB6FED62D, 0xE644459E},
		{"Object", "connect", 0x5795F8D5, 0x5A894707},
		{"Object", "tr", 0x938DF877, 0x4745EABA},
};

HashMap<StringName, LocalVector<ZVExtensionSpecialCompatHashes::Mapping>> &mappings() {
	static HashMap<StringName, LocalVector<ZVExtensionSpecialCompatHashes::Mapping>> map;
	return map;
}

} // namespace zvextension_special_compat_hashes_local

void ZVExtensionSpecialCompatHashes::fill() {
	using namespace zvextension_special_compat_hashes_local;
	for (const Row &row : ROWS) {
		mappings()[StringName(row.class_name)].push_back(Mapping{row.method, row.legacy_hash, row.current_hash});
	}
}

void ZVExtensionSpecialCompatHashes::clear() {
	zvextension_special_compat_hashes_local::mappings().clear();
}

bool ZVExtensionSpecialCompatHashes::find_current_hash(const StringName &p_class, const StringName &p_method,
													   uint32_t p_legacy_hash, uint32_t &r_current_hash) {
	const LocalVector<Mapping> *list = zvextension_special_compat_hashes_local::mappings().getptr(p_class);
	if (list == nullptr) {
		return false;
	}
	for (const Mapping &mapping : *list) {
		if (mapping.method == p_method && mapping.legacy_hash == p_legacy_hash) {
			r_current_hash = mapping.current_hash;
			return true;
		}
	}
	return false;
}
