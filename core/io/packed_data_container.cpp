#include "core/io/packed_data_container.h"

#include "core/io/marshalls.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/variant/dictionary.h"

namespace packed_data_container_local {

constexpr uint32_t TYPE_ARRAY = 0xFFFFFFFE;
constexpr uint32_t TYPE_DICT = 0xFFFFFFFF;
constexpr uint32_t ARRAY_ENTRY_SIZE = 4;
constexpr uint32_t DICT_ENTRY_SIZE = 12;
// Offsets are 32-bit words; the buffer's length is a signed 32-bit count.
constexpr uint64_t MAX_BUFFER_SIZE = 0x7FFFFFFF;

// The buffer being packed, and the offset of every String written so far.
struct PackState {
	Vector<uint8_t> buffer;
	HashMap<String, uint32_t> strings;
	bool failed = false;

	// Appends p_size zero bytes; the offset where they start.
	uint32_t grow(uint64_t p_size) {
		const uint64_t at = uint64_t(buffer.size());
		if (at + p_size > MAX_BUFFER_SIZE) {
			ERR_PRINT("Packed data exceeds the largest buffer a container can hold.");
			failed = true;
			return 0;
		}
		buffer.resize(int64_t(at + p_size));
		return uint32_t(at);
	}
	void put_word(uint32_t p_ofs, uint32_t p_value) { store_le_uint32(p_value, buffer.ptrw() + p_ofs); }
};

uint32_t pack_value(const Variant &p_data, PackState &r_state, int p_depth);

uint32_t pack_plain(const Variant &p_data, PackState &r_state) {
	int length = 0;
	if (encode_variant(p_data, nullptr, length, false, 0) != OK) {
		r_state.failed = true;
		return 0;
	}
	const uint32_t at = r_state.grow(uint64_t(length));
	if (!r_state.failed && encode_variant(p_data, r_state.buffer.ptrw() + at, length, false, 0) != OK) {
		r_state.failed = true;
	}
	return at;
}

uint32_t pack_array(const Array &p_array, PackState &r_state, int p_depth) {
	const uint32_t count = uint32_t(p_array.size());
	const uint32_t at = r_state.grow(8 + uint64_t(ARRAY_ENTRY_SIZE) * count);
	if (r_state.failed) {
		return 0;
	}
	r_state.put_word(at, TYPE_ARRAY);
	r_state.put_word(at + 4, count);
	for (uint32_t i = 0; i < count && !r_state.failed; i++) {
		const uint32_t element = pack_value(p_array[int(i)], r_state, p_depth + 1);
		r_state.put_word(at + 8 + ARRAY_ENTRY_SIZE * i, element);
	}
	return at;
}

uint32_t pack_dictionary(const Dictionary &p_dictionary, PackState &r_state, int p_depth) {
	const uint32_t count = uint32_t(p_dictionary.size());
	const uint32_t at = r_state.grow(8 + uint64_t(DICT_ENTRY_SIZE) * count);
	if (r_state.failed) {
		return 0;
	}
	r_state.put_word(at, TYPE_DICT);
	r_state.put_word(at + 4, count);
	Vector<PackedDataContainer::DictKey> keys;
	int order = 0;
	for (const Variant *key = p_dictionary.next(); key; key = p_dictionary.next(key)) {
		PackedDataContainer::DictKey entry;
		entry.hash = key->recursive_hash(0);
		entry.key = *key;
		entry.order = order++;
		keys.push_back(entry);
	}
	keys.sort();
	for (uint32_t j = 0; j < count && !r_state.failed; j++) {
		const uint32_t entry = at + 8 + DICT_ENTRY_SIZE * j;
		r_state.put_word(entry, keys[j].hash);
		const uint32_t key_at = pack_value(keys[j].key, r_state, p_depth + 1);
		r_state.put_word(entry + 4, key_at);
		const uint32_t value_at = pack_value(p_dictionary[keys[j].key], r_state, p_depth + 1);
		r_state.put_word(entry + 8, value_at);
	}
	return at;
}

// Writes one value at the buffer's end (or finds an equal String written
// before) and answers its offset.
uint32_t pack_value(const Variant &p_data, PackState &r_state, int p_depth) {
	if (p_depth > Variant::MAX_RECURSION_DEPTH) {
		ERR_PRINT("Potential infinite recursion detected. Bailing.");
		r_state.failed = true;
		return 0;
	}
	switch (p_data.get_type()) {
		case Variant::ARRAY:
			return pack_array(p_data, r_state, p_depth);
		case Variant::DICTIONARY:
			return pack_dictionary(p_data, r_state, p_depth);
		// Handles to live things mean nothing once stored.
		case Variant::RID:
		case Variant::OBJECT:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
			return pack_plain(Variant(), r_state);
		case Variant::STRING: {
			const String text = p_data;
			if (const uint32_t *known = r_state.strings.getptr(text)) {
				return *known;
			}
			const uint32_t at = pack_plain(p_data, r_state);
			r_state.strings.insert(text, at);
			return at;
		}
		default:
			return pack_plain(p_data, r_state);
	}
}

} // namespace packed_data_container_local

void PackedDataContainer::_bind_methods() {
	ClassDB::bind_method("_set_data", &PackedDataContainer::_set_data);
	ClassDB::bind_method("_get_data", &PackedDataContainer::_get_data);
	ClassDB::bind_method("_iter_init", &PackedDataContainer::_iter_init);
	ClassDB::bind_method("_iter_get", &PackedDataContainer::_iter_get);
	ClassDB::bind_method("_iter_next", &PackedDataContainer::_iter_next);
	ClassDB::bind_method("pack", &PackedDataContainer::pack);
	ClassDB::bind_method("size", &PackedDataContainer::size);
	ClassDB::add_property(get_class_static(),
						  PropertyInfo(Variant::PACKED_BYTE_ARRAY, "__data__", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL),
						  "_set_data", "_get_data");
}

void PackedDataContainer::_set_data(const Vector<uint8_t> &p_data) {
	data = p_data;
	datalen = int(data.size());
}

Error PackedDataContainer::pack(const Variant &p_data) {
	ERR_FAIL_COND_V_MSG(p_data.get_type() != Variant::ARRAY && p_data.get_type() != Variant::DICTIONARY,
						ERR_INVALID_DATA, "PackedDataContainer can pack only Array and Dictionary type.");
	packed_data_container_local::PackState state;
	packed_data_container_local::pack_value(p_data, state, 0);
	if (state.failed) {
		return ERR_INVALID_DATA;
	}
	_set_data(state.buffer);
	return OK;
}

uint32_t PackedDataContainer::_word_at(uint32_t p_ofs) const {
	return load_le_uint32(data.ptr() + p_ofs);
}

bool PackedDataContainer::_block_fits(uint32_t p_ofs, uint32_t p_count, uint32_t p_entry_size) const {
	const uint64_t end = uint64_t(p_ofs) + 8 + uint64_t(p_count) * p_entry_size;
	ERR_FAIL_COND_V_MSG(end > uint64_t(data.size()), false,
						vformat("Packed data block at offset %d runs past the buffer's end.", int64_t(p_ofs)));
	return true;
}

Variant PackedDataContainer::_get_at_ofs(uint64_t p_ofs, bool &r_err) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	const uint32_t type = _word_at(uint32_t(p_ofs));
	if (type == packed_data_container_local::TYPE_ARRAY || type == packed_data_container_local::TYPE_DICT) {
		Ref<PackedDataContainerRef> view;
		view.instantiate();
		view->from = Ref<PackedDataContainer>(const_cast<PackedDataContainer *>(this));
		view->offset = uint32_t(p_ofs);
		return Variant(static_cast<Object *>(view.ptr()));
	}
	Variant value;
	const Error err = decode_variant(value, data.ptr() + p_ofs, datalen - int(p_ofs), nullptr, false);
	if (err != OK) {
		r_err = true;
	}
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return value;
}

int PackedDataContainer::_size(uint64_t p_ofs) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), 0);
	const uint32_t type = _word_at(uint32_t(p_ofs));
	if (type != packed_data_container_local::TYPE_ARRAY && type != packed_data_container_local::TYPE_DICT) {
		return -1;
	}
	const uint32_t entry_size = type == packed_data_container_local::TYPE_ARRAY
										? packed_data_container_local::ARRAY_ENTRY_SIZE
										: packed_data_container_local::DICT_ENTRY_SIZE;
	if (!_block_fits(uint32_t(p_ofs), 0, 0) ||
		!_block_fits(uint32_t(p_ofs), _word_at(uint32_t(p_ofs) + 4), entry_size)) {
		return 0;
	}
	return int(_word_at(uint32_t(p_ofs) + 4));
}

Variant PackedDataContainer::_key_at_ofs(uint64_t p_ofs, const Variant &p_key, bool &r_err) const {
	ERR_FAIL_COND_V(p_ofs + 4 > (uint32_t)data.size(), Variant());
	const uint32_t ofs = uint32_t(p_ofs);
	const uint32_t type = _word_at(ofs);
	r_err = true;
	if (type == packed_data_container_local::TYPE_ARRAY) {
		if (p_key.get_type() != Variant::INT && p_key.get_type() != Variant::FLOAT) {
			return Variant();
		}
		const int32_t index = p_key;
		if (index < 0 || index >= _size(ofs)) {
			return Variant();
		}
		r_err = false;
		return _get_at_ofs(_word_at(ofs + 8 + packed_data_container_local::ARRAY_ENTRY_SIZE * uint32_t(index)), r_err);
	}
	if (type != packed_data_container_local::TYPE_DICT) {
		return Variant();
	}
	// The table is sorted by hash, but only a run of equal hashes ends the scan.
	const int count = _size(ofs);
	const uint32_t hash = p_key.recursive_hash(0);
	bool in_run = false;
	for (int i = 0; i < count; i++) {
		const uint32_t entry = ofs + 8 + packed_data_container_local::DICT_ENTRY_SIZE * uint32_t(i);
		if (_word_at(entry) != hash) {
			if (in_run) {
				return Variant();
			}
			continue;
		}
		bool key_err = false;
		const Variant stored = _get_at_ofs(_word_at(entry + 4), key_err);
		if (key_err) {
			return Variant();
		}
		if (stored.hash_compare(p_key, 0, true)) {
			r_err = false;
			return _get_at_ofs(_word_at(entry + 8), r_err);
		}
		in_run = true;
	}
	return Variant();
}

Variant PackedDataContainer::get_by_key(const Variant &p_key, bool *r_valid) const {
	bool err = false;
	const Variant value = _key_at_ofs(0, p_key, err);
	if (err) {
		return Resource::get_by_key(p_key, r_valid);
	}
	if (r_valid) {
		*r_valid = true;
	}
	return value;
}

Variant PackedDataContainer::_iter_init_ofs(const Array &p_iter, uint32_t p_offset) const {
	const int count = _size(p_offset);
	if (count == 0 || p_iter.size() != 1) {
		return false;
	}
	Array iter = p_iter;
	iter[0] = 0;
	return true;
}

Variant PackedDataContainer::_iter_next_ofs(const Array &p_iter, uint32_t p_offset) const {
	const int count = _size(p_offset);
	if (p_iter.size() != 1) {
		return false;
	}
	const int32_t position = p_iter[0];
	if (position < 0 || position >= count) {
		return false;
	}
	Array iter = p_iter;
	iter[0] = position + 1;
	return position + 1 != count;
}

Variant PackedDataContainer::_iter_get_ofs(const Variant &p_iter, uint32_t p_offset) const {
	const int count = _size(p_offset);
	const int32_t position = p_iter;
	if (position < 0 || position >= count) {
		return Variant();
	}
	const bool is_array = _word_at(p_offset) == packed_data_container_local::TYPE_ARRAY;
	const uint32_t entry_size =
			is_array ? packed_data_container_local::ARRAY_ENTRY_SIZE : packed_data_container_local::DICT_ENTRY_SIZE;
	// A dictionary yields its keys, in table order.
	const uint32_t slot = p_offset + 8 + entry_size * uint32_t(position) + (is_array ? 0 : 4);
	bool err = false;
	return _get_at_ofs(_word_at(slot), err);
}

void PackedDataContainerRef::_bind_methods() {
	ClassDB::bind_method("size", &PackedDataContainerRef::size);
	ClassDB::bind_method("_iter_init", &PackedDataContainerRef::_iter_init);
	ClassDB::bind_method("_iter_get", &PackedDataContainerRef::_iter_get);
	ClassDB::bind_method("_iter_next", &PackedDataContainerRef::_iter_next);
}

Variant PackedDataContainerRef::get_by_key(const Variant &p_key, bool *r_valid) const {
	bool err = false;
	const Variant value = from->_key_at_ofs(offset, p_key, err);
	if (r_valid) {
		*r_valid = !err;
	}
	return value;
}
