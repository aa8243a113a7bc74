#include "core/io/resource_format_binary.h"

#include "core/config/project_settings.h"
#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector4.h"
#include "core/math/vector4i.h"
#include "core/templates/rid.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace resource_format_binary_values_local {

enum ValueTag : uint32_t {
	TAG_NIL = 1,
	TAG_BOOL = 2,
	TAG_INT = 3,
	TAG_FLOAT = 4,
	TAG_STRING = 5,
	TAG_VECTOR2 = 10,
	TAG_RECT2 = 11,
	TAG_VECTOR3 = 12,
	TAG_PLANE = 13,
	TAG_QUATERNION = 14,
	TAG_AABB = 15,
	TAG_BASIS = 16,
	TAG_TRANSFORM3D = 17,
	TAG_TRANSFORM2D = 18,
	TAG_COLOR = 20,
	TAG_NODE_PATH = 22,
	TAG_RID = 23,
	TAG_OBJECT = 24,
	TAG_DICTIONARY = 26,
	TAG_ARRAY = 30,
	TAG_PACKED_BYTE_ARRAY = 31,
	TAG_PACKED_INT32_ARRAY = 32,
	TAG_PACKED_FLOAT32_ARRAY = 33,
	TAG_PACKED_STRING_ARRAY = 34,
	TAG_PACKED_VECTOR3_ARRAY = 35,
	TAG_PACKED_COLOR_ARRAY = 36,
	TAG_PACKED_VECTOR2_ARRAY = 37,
	TAG_INT64 = 40,
	TAG_DOUBLE = 41,
	TAG_CALLABLE = 42,
	TAG_SIGNAL = 43,
	TAG_STRING_NAME = 44,
	TAG_VECTOR2I = 45,
	TAG_RECT2I = 46,
	TAG_VECTOR3I = 47,
	TAG_PACKED_INT64_ARRAY = 48,
	TAG_PACKED_FLOAT64_ARRAY = 49,
	TAG_VECTOR4 = 50,
	TAG_VECTOR4I = 51,
	TAG_PROJECTION = 52,
	TAG_PACKED_VECTOR4_ARRAY = 53,
};

enum ObjectRefKind : uint32_t {
	OBJECT_EMPTY = 0,
	OBJECT_EXTERNAL_PATH = 1,
	OBJECT_INTERNAL_INDEX = 2,
	OBJECT_EXTERNAL_INDEX = 3,
};

// Containers nest at most this deep; a deeper file is refused rather than
// exhausting the stack.
constexpr int MAX_DEPTH = 512;

// Reads p_count values with p_read into a packed array after checking that the
// file holds them.
template <typename T, typename F>
bool read_elements(ResourceLoaderBinary &p_loader, uint64_t p_remaining, uint32_t p_count, uint32_t p_bytes_each,
				   Variant &r_value, F p_read) {
	if (uint64_t(p_count) * p_bytes_each > p_remaining) {
		return false;
	}
	Vector<T> values;
	if (values.resize(p_count) != OK) {
		return false;
	}
	T *w = values.ptrw();
	for (uint32_t i = 0; i < p_count; i++) {
		w[i] = p_read();
	}
	r_value = values;
	return !p_loader.file->eof_reached() || p_count == 0;
}

} // namespace resource_format_binary_values_local

using namespace resource_format_binary_values_local;

float ResourceLoaderBinary::_read_real() {
	return file->get_real();
}

bool ResourceLoaderBinary::_read_packed(uint32_t p_tag, Variant &r_value) {
	const uint32_t count = file->get_32();
	const uint64_t left = remaining();
	const uint32_t real = reals_as_double ? 8 : 4;
	switch (p_tag) {
		case TAG_PACKED_BYTE_ARRAY: {
			if (count > left) {
				return false;
			}
			Vector<uint8_t> bytes;
			bytes.resize(count);
			file->get_buffer(bytes.ptrw(), count);
			for (uint32_t i = 0; i < (4 - count % 4) % 4; i++) {
				file->get_8();
			}
			r_value = bytes;
			return true;
		}
		case TAG_PACKED_INT32_ARRAY:
			return read_elements<int32_t>(*this, left, count, 4, r_value, [this] { return int32_t(file->get_32()); });
		case TAG_PACKED_INT64_ARRAY:
			return read_elements<int64_t>(*this, left, count, 8, r_value, [this] { return int64_t(file->get_64()); });
		case TAG_PACKED_FLOAT32_ARRAY:
			return read_elements<float>(*this, left, count, 4, r_value, [this] { return file->get_float(); });
		case TAG_PACKED_FLOAT64_ARRAY:
			return read_elements<double>(*this, left, count, 8, r_value, [this] { return file->get_double(); });
		case TAG_PACKED_STRING_ARRAY:
			return read_elements<String>(*this, left, count, 4, r_value, [this] { return read_unicode_string(); });
		case TAG_PACKED_VECTOR2_ARRAY:
			return read_elements<Vector2>(*this, left, count, 2 * real, r_value, [this] {
				const float x = _read_real();
				return Vector2(x, _read_real());
			});
		case TAG_PACKED_VECTOR3_ARRAY:
			return read_elements<Vector3>(*this, left, count, 3 * real, r_value, [this] {
				const float x = _read_real();
				const float y = _read_real();
				return Vector3(x, y, _read_real());
			});
		case TAG_PACKED_VECTOR4_ARRAY:
			return read_elements<Vector4>(*this, left, count, 4 * real, r_value, [this] {
				const float x = _read_real();
				const float y = _read_real();
				const float z = _read_real();
				return Vector4(x, y, z, _read_real());
			});
		case TAG_PACKED_COLOR_ARRAY:
			return read_elements<Color>(*this, left, count, 16, r_value, [this] {
				const float r = file->get_float();
				const float g = file->get_float();
				const float b = file->get_float();
				return Color(r, g, b, file->get_float());
			});
	}
	return false;
}

Error ResourceLoaderBinary::_read_container(uint32_t p_tag, Variant &r_value, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth >= MAX_DEPTH, ERR_FILE_CORRUPT, "Values nest too deeply.");
	const uint32_t count = file->get_32() & 0x7FFFFFFF;
	// Every value takes at least its 4-byte tag.
	ERR_FAIL_COND_V_MSG(uint64_t(count) * (p_tag == TAG_DICTIONARY ? 8 : 4) > remaining(), ERR_FILE_CORRUPT,
						"Container count exceeds the file's length.");
	if (p_tag == TAG_DICTIONARY) {
		Dictionary dictionary;
		for (uint32_t i = 0; i < count; i++) {
			Variant key;
			Variant value;
			Error err = parse_variant(key, p_depth + 1);
			ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
			err = parse_variant(value, p_depth + 1);
			ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
			dictionary[key] = value;
		}
		r_value = dictionary;
		return OK;
	}
	Array array;
	array.resize(count);
	for (uint32_t i = 0; i < count; i++) {
		Variant value;
		const Error err = parse_variant(value, p_depth + 1);
		ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
		array[i] = value;
	}
	r_value = array;
	return OK;
}

Error ResourceLoaderBinary::_read_external_index(Variant &r_value) {
	const int32_t index = int32_t(file->get_32());
	if (index < 0 || index >= external_resources.size()) {
		WARN_PRINT("Broken external resource! (index out of size)");
		r_value = Variant();
		return OK;
	}
	const ExtResource &entry = external_resources[index];
	if (entry.load_token.is_null()) {
		return OK;
	}
	Ref<Resource> loaded = ResourceLoader::load_complete(entry.load_token);
	if (loaded.is_valid()) {
		r_value = Variant(static_cast<Object *>(loaded.ptr()));
		return OK;
	}
	if (ResourceLoader::is_shutting_down_tasks()) {
		return OK;
	}
	if (ResourceLoader::get_abort_on_missing_resources()) {
		error = ERR_FILE_MISSING_DEPENDENCIES;
		ERR_FAIL_V_MSG(error, vformat("Can't load dependency: '%s'.", entry.path));
	}
	ResourceLoader::report_dependency_error(local_path, entry.path, entry.type);
	return OK;
}

Error ResourceLoaderBinary::_read_object(Variant &r_value) {
	switch (file->get_32()) {
		case OBJECT_EMPTY:
			return OK;
		case OBJECT_EXTERNAL_PATH: {
			const String type_hint = read_unicode_string();
			const String path = _resolve_external_path(read_unicode_string());
			Ref<Resource> loaded;
			if (!path.is_empty()) {
				loaded = ResourceLoader::load(path, type_hint, external_cache_mode);
			}
			if (loaded.is_null()) {
				WARN_PRINT(vformat("Couldn't load resource: %s.", path));
			}
			r_value = Variant(static_cast<Object *>(loaded.ptr()));
			return OK;
		}
		case OBJECT_INTERNAL_INDEX: {
			const uint32_t index = file->get_32();
			String lookup = base_path + "::" + itos(index);
			if (named_ids) {
				ERR_FAIL_INDEX_V((int)index, internal_resources.size(), ERR_PARSE_ERROR);
				lookup = internal_resources[index].path;
			}
			const Ref<Resource> *found = internal_by_path.getptr(lookup);
			if (!found) {
				WARN_PRINT(vformat("Couldn't load resource (no cache): %s.", lookup));
				r_value = Variant();
				return OK;
			}
			r_value = Variant(static_cast<Object *>(found->ptr()));
			return OK;
		}
		case OBJECT_EXTERNAL_INDEX:
			return _read_external_index(r_value);
	}
	ERR_FAIL_V(ERR_FILE_CORRUPT);
}

Error ResourceLoaderBinary::parse_variant(Variant &r_value, int p_depth) {
	const uint32_t tag = file->get_32();
	switch (tag) {
		case TAG_NIL:
			r_value = Variant();
			return OK;
		case TAG_BOOL:
			r_value = file->get_32() != 0;
			return OK;
		case TAG_INT:
			r_value = int64_t(int32_t(file->get_32()));
			return OK;
		case TAG_INT64:
			r_value = int64_t(file->get_64());
			return OK;
		case TAG_FLOAT:
			r_value = double(_read_real());
			return OK;
		case TAG_DOUBLE:
			r_value = file->get_double();
			return OK;
		case TAG_STRING:
			r_value = read_unicode_string();
			return OK;
		case TAG_STRING_NAME:
			r_value = StringName(read_unicode_string());
			return OK;
		case TAG_VECTOR2: {
			const float x = _read_real();
			r_value = Vector2(x, _read_real());
			return OK;
		}
		case TAG_VECTOR2I: {
			const int32_t x = int32_t(file->get_32());
			r_value = Vector2i(x, int32_t(file->get_32()));
			return OK;
		}
		case TAG_RECT2: {
			Rect2 rect;
			rect.position.x = _read_real();
			rect.position.y = _read_real();
			rect.size.x = _read_real();
			rect.size.y = _read_real();
			r_value = rect;
			return OK;
		}
		case TAG_RECT2I: {
			Rect2i rect;
			rect.position.x = int32_t(file->get_32());
			rect.position.y = int32_t(file->get_32());
			rect.size.x = int32_t(file->get_32());
			rect.size.y = int32_t(file->get_32());
			r_value = rect;
			return OK;
		}
		case TAG_VECTOR3: {
			Vector3 v;
			v.x = _read_real();
			v.y = _read_real();
			v.z = _read_real();
			r_value = v;
			return OK;
		}
		case TAG_VECTOR3I: {
			Vector3i v;
			v.x = int32_t(file->get_32());
			v.y = int32_t(file->get_32());
			v.z = int32_t(file->get_32());
			r_value = v;
			return OK;
		}
		case TAG_VECTOR4: {
			Vector4 v;
			v.x = _read_real();
			v.y = _read_real();
			v.z = _read_real();
			v.w = _read_real();
			r_value = v;
			return OK;
		}
		case TAG_VECTOR4I: {
			Vector4i v;
			v.x = int32_t(file->get_32());
			v.y = int32_t(file->get_32());
			v.z = int32_t(file->get_32());
			v.w = int32_t(file->get_32());
			r_value = v;
			return OK;
		}
		case TAG_PLANE: {
			Plane plane;
			plane.normal.x = _read_real();
			plane.normal.y = _read_real();
			plane.normal.z = _read_real();
			plane.d = _read_real();
			r_value = plane;
			return OK;
		}
		case TAG_QUATERNION: {
			Quaternion q;
			q.x = _read_real();
			q.y = _read_real();
			q.z = _read_real();
			q.w = _read_real();
			r_value = q;
			return OK;
		}
		case TAG_AABB: {
			AABB box;
			box.position.x = _read_real();
			box.position.y = _read_real();
			box.position.z = _read_real();
			box.size.x = _read_real();
			box.size.y = _read_real();
			box.size.z = _read_real();
			r_value = box;
			return OK;
		}
		case TAG_BASIS:
		case TAG_TRANSFORM3D: {
			Transform3D transform;
			for (int row = 0; row < 3; row++) {
				transform.basis.rows[row].x = _read_real();
				transform.basis.rows[row].y = _read_real();
				transform.basis.rows[row].z = _read_real();
			}
			if (tag == TAG_BASIS) {
				r_value = transform.basis;
				return OK;
			}
			transform.origin.x = _read_real();
			transform.origin.y = _read_real();
			transform.origin.z = _read_real();
			r_value = transform;
			return OK;
		}
		case TAG_TRANSFORM2D: {
			Transform2D transform;
			for (int column = 0; column < 3; column++) {
				transform.columns[column].x = _read_real();
				transform.columns[column].y = _read_real();
			}
			r_value = transform;
			return OK;
		}
		case TAG_PROJECTION: {
			Projection projection;
			for (int column = 0; column < 4; column++) {
				for (int i = 0; i < 4; i++) {
					projection.columns[column][i] = _read_real();
				}
			}
			r_value = projection;
			return OK;
		}
		case TAG_COLOR: {
			Color color;
			color.r = file->get_float();
			color.g = file->get_float();
			color.b = file->get_float();
			color.a = file->get_float();
			r_value = color;
			return OK;
		}
		case TAG_NODE_PATH: {
			const int name_count = file->get_16();
			const uint32_t sub_word = file->get_16();
			const int sub_count = int(sub_word & 0x7FFF) + (format_version < 3 ? 1 : 0);
			Vector<StringName> names;
			Vector<StringName> subnames;
			for (int i = 0; i < name_count && !file->eof_reached(); i++) {
				names.push_back(read_string_ref());
			}
			for (int i = 0; i < sub_count && !file->eof_reached(); i++) {
				subnames.push_back(read_string_ref());
			}
			r_value = NodePath(names, subnames, (sub_word & 0x8000) != 0);
			return OK;
		}
		case TAG_RID:
			r_value = int64_t(file->get_32());
			return OK;
		case TAG_CALLABLE:
			r_value = Callable();
			return OK;
		case TAG_SIGNAL:
			r_value = Signal();
			return OK;
		case TAG_OBJECT:
			return _read_object(r_value);
		case TAG_DICTIONARY:
		case TAG_ARRAY:
			return _read_container(tag, r_value, p_depth);
		case TAG_PACKED_BYTE_ARRAY:
		case TAG_PACKED_INT32_ARRAY:
		case TAG_PACKED_INT64_ARRAY:
		case TAG_PACKED_FLOAT32_ARRAY:
		case TAG_PACKED_FLOAT64_ARRAY:
		case TAG_PACKED_STRING_ARRAY:
		case TAG_PACKED_VECTOR2_ARRAY:
		case TAG_PACKED_VECTOR3_ARRAY:
		case TAG_PACKED_VECTOR4_ARRAY:
		case TAG_PACKED_COLOR_ARRAY:
			ERR_FAIL_COND_V_MSG(!_read_packed(tag, r_value), ERR_FILE_CORRUPT,
								"Packed array count exceeds the file's length.");
			return OK;
	}
	ERR_FAIL_V(ERR_FILE_CORRUPT);
}

void ResourceFormatSaverBinaryInstance::write_string(const Ref<FileAccess> &p_file, const String &p_text,
													 bool p_bit_on_len) {
	const CharString utf8 = p_text.utf8();
	const uint32_t length = uint32_t(utf8.length() + 1);
	p_file->store_32(p_bit_on_len ? length | 0x80000000 : length);
	p_file->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), length);
}

namespace resource_format_binary_values_local {

void write_string_ref(const Ref<FileAccess> &p_file, const StringName &p_name,
					  const HashMap<StringName, int> &p_string_index) {
	if (const int *index = p_string_index.getptr(p_name)) {
		p_file->store_32(uint32_t(*index));
	} else {
		ResourceFormatSaverBinaryInstance::write_string(p_file, p_name, true);
	}
}

void write_object(const Ref<FileAccess> &p_file, const Variant &p_value, const ResourceIndexMap &p_internal_index,
				  const ResourceIndexMap &p_external_index) {
	Ref<Resource> resource(Object::cast_to<Resource>(p_value.get_validated_object()));
	p_file->store_32(TAG_OBJECT);
	if (resource.is_null() || bool(resource->get_meta("_skip_save_", false))) {
		p_file->store_32(OBJECT_EMPTY);
		return;
	}
	const int *external = resource->is_built_in() ? nullptr : p_external_index.getptr(resource);
	if (external) {
		p_file->store_32(OBJECT_EXTERNAL_INDEX);
		p_file->store_32(uint32_t(*external));
		return;
	}
	if (const int *internal = p_internal_index.getptr(resource)) {
		p_file->store_32(OBJECT_INTERNAL_INDEX);
		p_file->store_32(uint32_t(*internal));
		return;
	}
	p_file->store_32(OBJECT_EMPTY);
	ERR_FAIL_MSG("Resource was not pre cached for the resource section, most likely due to circular reference.");
}

void write_packed(const Ref<FileAccess> &p_file, const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::PACKED_BYTE_ARRAY: {
			const Vector<uint8_t> bytes = p_value;
			p_file->store_32(TAG_PACKED_BYTE_ARRAY);
			p_file->store_32(uint32_t(bytes.size()));
			p_file->store_buffer(bytes.ptr(), bytes.size());
			for (int i = 0; i < (4 - bytes.size() % 4) % 4; i++) {
				p_file->store_8(0);
			}
			return;
		}
		case Variant::PACKED_INT32_ARRAY: {
			const Vector<int32_t> values = p_value;
			p_file->store_32(TAG_PACKED_INT32_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (int32_t value : values) {
				p_file->store_32(uint32_t(value));
			}
			return;
		}
		case Variant::PACKED_INT64_ARRAY: {
			const Vector<int64_t> values = p_value;
			p_file->store_32(TAG_PACKED_INT64_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (int64_t value : values) {
				p_file->store_64(uint64_t(value));
			}
			return;
		}
		case Variant::PACKED_FLOAT32_ARRAY: {
			const Vector<float> values = p_value;
			p_file->store_32(TAG_PACKED_FLOAT32_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (float value : values) {
				p_file->store_float(value);
			}
			return;
		}
		case Variant::PACKED_FLOAT64_ARRAY: {
			const Vector<double> values = p_value;
			p_file->store_32(TAG_PACKED_FLOAT64_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (double value : values) {
				p_file->store_double(value);
			}
			return;
		}
		case Variant::PACKED_STRING_ARRAY: {
			const Vector<String> values = p_value;
			p_file->store_32(TAG_PACKED_STRING_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (const String &value : values) {
				ResourceFormatSaverBinaryInstance::write_string(p_file, value);
			}
			return;
		}
		case Variant::PACKED_VECTOR2_ARRAY: {
			const Vector<Vector2> values = p_value;
			p_file->store_32(TAG_PACKED_VECTOR2_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (const Vector2 &v : values) {
				p_file->store_real(v.x);
				p_file->store_real(v.y);
			}
			return;
		}
		case Variant::PACKED_VECTOR3_ARRAY: {
			const Vector<Vector3> values = p_value;
			p_file->store_32(TAG_PACKED_VECTOR3_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (const Vector3 &v : values) {
				p_file->store_real(v.x);
				p_file->store_real(v.y);
				p_file->store_real(v.z);
			}
			return;
		}
		case Variant::PACKED_VECTOR4_ARRAY: {
			const Vector<Vector4> values = p_value;
			p_file->store_32(TAG_PACKED_VECTOR4_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (const Vector4 &v : values) {
				p_file->store_real(v.x);
				p_file->store_real(v.y);
				p_file->store_real(v.z);
				p_file->store_real(v.w);
			}
			return;
		}
		case Variant::PACKED_COLOR_ARRAY: {
			const Vector<Color> values = p_value;
			p_file->store_32(TAG_PACKED_COLOR_ARRAY);
			p_file->store_32(uint32_t(values.size()));
			for (const Color &c : values) {
				p_file->store_float(c.r);
				p_file->store_float(c.g);
				p_file->store_float(c.b);
				p_file->store_float(c.a);
			}
			return;
		}
		default:
			return;
	}
}

void store_reals(const Ref<FileAccess> &p_file, std::initializer_list<float> p_reals) {
	for (float real : p_reals) {
		p_file->store_real(real);
	}
}

void store_ints(const Ref<FileAccess> &p_file, std::initializer_list<int32_t> p_ints) {
	for (int32_t value : p_ints) {
		p_file->store_32(uint32_t(value));
	}
}

} // namespace resource_format_binary_values_local

void ResourceFormatSaverBinaryInstance::write_variant(const Ref<FileAccess> &p_file, const Variant &p_value,
													  const ResourceIndexMap &p_internal_index,
													  const ResourceIndexMap &p_external_index,
													  const HashMap<StringName, int> &p_string_index, int p_depth) {
	const Ref<FileAccess> &f = p_file;
	switch (p_value.get_type()) {
		case Variant::NIL:
			f->store_32(TAG_NIL);
			return;
		case Variant::BOOL:
			f->store_32(TAG_BOOL);
			f->store_32(bool(p_value) ? 1 : 0);
			return;
		case Variant::INT: {
			const int64_t value = p_value;
			if (value >= INT32_MIN && value <= INT32_MAX) {
				f->store_32(TAG_INT);
				f->store_32(uint32_t(int32_t(value)));
			} else {
				f->store_32(TAG_INT64);
				f->store_64(uint64_t(value));
			}
			return;
		}
		case Variant::FLOAT: {
			const double value = p_value;
			const float narrow = float(value);
			if (double(narrow) == value) {
				f->store_32(TAG_FLOAT);
				f->store_real(narrow);
			} else {
				f->store_32(TAG_DOUBLE);
				f->store_double(value);
			}
			return;
		}
		case Variant::STRING:
			f->store_32(TAG_STRING);
			write_string(f, p_value);
			return;
		case Variant::STRING_NAME:
			f->store_32(TAG_STRING_NAME);
			write_string(f, String(p_value));
			return;
		case Variant::VECTOR2: {
			const Vector2 v = p_value;
			f->store_32(TAG_VECTOR2);
			store_reals(f, {v.x, v.y});
			return;
		}
		case Variant::VECTOR2I: {
			const Vector2i v = p_value;
			f->store_32(TAG_VECTOR2I);
			store_ints(f, {v.x, v.y});
			return;
		}
		case Variant::RECT2: {
			const Rect2 r = p_value;
			f->store_32(TAG_RECT2);
			store_reals(f, {r.position.x, r.position.y, r.size.x, r.size.y});
			return;
		}
		case Variant::RECT2I: {
			const Rect2i r = p_value;
			f->store_32(TAG_RECT2I);
			store_ints(f, {r.position.x, r.position.y, r.size.x, r.size.y});
			return;
		}
		case Variant::VECTOR3: {
			const Vector3 v = p_value;
			f->store_32(TAG_VECTOR3);
			store_reals(f, {v.x, v.y, v.z});
			return;
		}
		case Variant::VECTOR3I: {
			const Vector3i v = p_value;
			f->store_32(TAG_VECTOR3I);
			store_ints(f, {v.x, v.y, v.z});
			return;
		}
		case Variant::VECTOR4: {
			const Vector4 v = p_value;
			f->store_32(TAG_VECTOR4);
			store_reals(f, {v.x, v.y, v.z, v.w});
			return;
		}
		case Variant::VECTOR4I: {
			const Vector4i v = p_value;
			f->store_32(TAG_VECTOR4I);
			store_ints(f, {v.x, v.y, v.z, v.w});
			return;
		}
		case Variant::PLANE: {
			const Plane p = p_value;
			f->store_32(TAG_PLANE);
			store_reals(f, {p.normal.x, p.normal.y, p.normal.z, p.d});
			return;
		}
		case Variant::QUATERNION: {
			const Quaternion q = p_value;
			f->store_32(TAG_QUATERNION);
			store_reals(f, {q.x, q.y, q.z, q.w});
			return;
		}
		case Variant::AABB: {
			const AABB b = p_value;
			f->store_32(TAG_AABB);
			store_reals(f, {b.position.x, b.position.y, b.position.z, b.size.x, b.size.y, b.size.z});
			return;
		}
		case Variant::BASIS:
		case Variant::TRANSFORM3D: {
			const bool is_basis = p_value.get_type() == Variant::BASIS;
			const Transform3D t = is_basis ? Transform3D(Basis(p_value), Vector3()) : Transform3D(p_value);
			f->store_32(is_basis ? TAG_BASIS : TAG_TRANSFORM3D);
			for (const Vector3 &row : t.basis.rows) {
				store_reals(f, {row.x, row.y, row.z});
			}
			if (!is_basis) {
				store_reals(f, {t.origin.x, t.origin.y, t.origin.z});
			}
			return;
		}
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_value;
			f->store_32(TAG_TRANSFORM2D);
			for (const Vector2 &column : t.columns) {
				store_reals(f, {column.x, column.y});
			}
			return;
		}
		case Variant::PROJECTION: {
			const Projection p = p_value;
			f->store_32(TAG_PROJECTION);
			for (const Vector4 &column : p.columns) {
				store_reals(f, {column.x, column.y, column.z, column.w});
			}
			return;
		}
		case Variant::COLOR: {
			const Color c = p_value;
			f->store_32(TAG_COLOR);
			for (float component : {c.r, c.g, c.b, c.a}) {
				f->store_float(component);
			}
			return;
		}
		case Variant::NODE_PATH: {
			const NodePath path = p_value;
			f->store_32(TAG_NODE_PATH);
			f->store_16(uint16_t(path.get_name_count()));
			f->store_16(uint16_t(path.get_subname_count() | (path.is_absolute() ? 0x8000 : 0)));
			for (int i = 0; i < path.get_name_count(); i++) {
				write_string_ref(f, path.get_name(i), p_string_index);
			}
			for (int i = 0; i < path.get_subname_count(); i++) {
				write_string_ref(f, path.get_subname(i), p_string_index);
			}
			return;
		}
		case Variant::RID: {
			WARN_PRINT("Can't save RIDs.");
			const RID rid = p_value;
			f->store_32(TAG_RID);
			f->store_32(uint32_t(rid.get_id()));
			return;
		}
		case Variant::CALLABLE:
			f->store_32(TAG_CALLABLE);
			WARN_PRINT("Can't save Callables.");
			return;
		case Variant::SIGNAL:
			f->store_32(TAG_SIGNAL);
			WARN_PRINT("Can't save Signals.");
			return;
		case Variant::OBJECT:
			write_object(f, p_value, p_internal_index, p_external_index);
			return;
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_value;
			f->store_32(TAG_DICTIONARY);
			f->store_32(uint32_t(dictionary.size()));
			const Array keys = dictionary.keys();
			for (int i = 0; i < keys.size(); i++) {
				write_variant(f, keys[i], p_internal_index, p_external_index, p_string_index, p_depth + 1);
				write_variant(f, dictionary[keys[i]], p_internal_index, p_external_index, p_string_index, p_depth + 1);
			}
			return;
		}
		case Variant::ARRAY: {
			const Array array = p_value;
			f->store_32(TAG_ARRAY);
			f->store_32(uint32_t(array.size()));
			for (int i = 0; i < array.size(); i++) {
				write_variant(f, array[i], p_internal_index, p_external_index, p_string_index, p_depth + 1);
			}
			return;
		}
		default:
			write_packed(f, p_value);
			return;
	}
}
