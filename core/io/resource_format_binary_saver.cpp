#include "core/io/resource_format_binary.h"

#include "core/io/file_access_compressed.h"
#include "core/io/resource_format_binary_output.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace resource_format_binary_saver_local {

String non_persistent_key(const Ref<Resource> &p_resource, const StringName &p_property) {
	return itos(int64_t(uint64_t(p_resource->get_instance_id()))) + "/" + String(p_property);
}

bool write_failed(const Ref<FileAccess> &p_file) {
	const Error err = p_file->get_error();
	return err != OK && err != ERR_FILE_EOF;
}

} // namespace resource_format_binary_saver_local

int ResourceFormatSaverBinaryInstance::string_table_index(const StringName &p_name) {
	if (const int *index = string_index.getptr(p_name)) {
		return *index;
	}
	const int index = string_table.size();
	string_index[p_name] = index;
	string_table.push_back(p_name);
	return index;
}

void ResourceFormatSaverBinaryInstance::_find_resources(const Variant &p_variant, bool p_main, int p_depth) {
	if (p_depth > 512) {
		return;
	}
	switch (p_variant.get_type()) {
		case Variant::OBJECT: {
			Ref<Resource> resource(Object::cast_to<Resource>(p_variant.get_validated_object()));
			if (resource.is_null() || external_index.has(resource) || bool(resource->get_meta("_skip_save_", false))) {
				return;
			}
			if (!p_main && !bundle_all && !resource->is_built_in()) {
				if (resource->get_path() == target_path) {
					ERR_PRINT(vformat("Circular reference to resource being saved found: '%s' will be null next time "
									  "it's loaded.",
									  target_path));
				} else {
					const int index = external_index.size();
					external_index[resource] = index;
				}
				return;
			}
			if (internal_set.has(resource)) {
				return;
			}
			internal_set.insert(resource);
			List<PropertyInfo> properties;
			resource->get_property_list(&properties);
			for (const PropertyInfo &property : properties) {
				if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				const Variant value = resource->get(property.name);
				if (property.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
					non_persistent_values[resource_format_binary_saver_local::non_persistent_key(
							resource, property.name)] = value;
					Ref<Resource> held(Object::cast_to<Resource>(value.get_validated_object()));
					if (held.is_valid() && !internal_set.has(held)) {
						internal_set.insert(held);
						internal_order.push_back(held);
					}
				} else {
					_find_resources(value, false, p_depth + 1);
				}
			}
			internal_order.push_back(resource);
			return;
		}
		case Variant::ARRAY: {
			const Array array = p_variant;
			for (int i = 0; i < array.size(); i++) {
				_find_resources(array[i], false, p_depth + 1);
			}
			return;
		}
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_variant;
			const Array keys = dictionary.keys();
			for (int i = 0; i < keys.size(); i++) {
				_find_resources(keys[i], false, p_depth + 1);
				_find_resources(dictionary[keys[i]], false, p_depth + 1);
			}
			return;
		}
		case Variant::NODE_PATH: {
			const NodePath path = p_variant;
			for (int i = 0; i < path.get_name_count(); i++) {
				string_table_index(path.get_name(i));
			}
			for (int i = 0; i < path.get_subname_count(); i++) {
				string_table_index(path.get_subname(i));
			}
			return;
		}
		default:
			return;
	}
}

void ResourceFormatSaverBinaryInstance::_write_header(const Ref<FileAccess> &p_file, const Ref<Resource> &p_resource) {
	write_string(p_file, p_resource->get_saved_class_name());
	p_file->store_64(0);
	p_file->store_32(ResourceLoaderBinary::FLAG_NAMED_IDS | ResourceLoaderBinary::FLAG_UIDS);
	p_file->store_64(uint64_t(ResourceSaver::get_resource_id_for_path(target_path, true)));
	for (int i = 0; i < ResourceLoaderBinary::RESERVED_WORDS; i++) {
		p_file->store_32(0);
	}
}

List<ResourceFormatSaverBinaryInstance::ResourceData>
ResourceFormatSaverBinaryInstance::_build_records(const Ref<Resource> &) {
	List<ResourceData> records;
	for (const Ref<Resource> &resource : internal_order) {
		ResourceData record;
		record.type = resource->get_saved_class_name();
		List<PropertyInfo> properties;
		resource->get_property_list(&properties);
		for (const PropertyInfo &info : properties) {
			if ((omit_editor_properties && info.name.begins_with("__editor")) ||
				!(info.usage & PROPERTY_USAGE_STORAGE)) {
				continue;
			}
			Property property;
			property.name_index = string_table_index(info.name);
			if (info.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
				const Variant *recorded = non_persistent_values.getptr(
						resource_format_binary_saver_local::non_persistent_key(resource, info.name));
				property.value = recorded ? *recorded : Variant();
			} else {
				property.value = resource->get(info.name);
			}
			bool has_default = false;
			const Variant default_value =
					info.name == "script"
							? Variant()
							: ClassDB::get_property_default_value(resource->get_class_name(), info.name, &has_default);
			if (has_default && default_value.get_type() != Variant::NIL &&
				property.value.get_type() == default_value.get_type() && property.value.hash_compare(default_value)) {
				continue;
			}
			property.info = info;
			record.properties.push_back(property);
		}
		records.push_back(record);
	}
	return records;
}

void ResourceFormatSaverBinaryInstance::_write_tables(const Ref<FileAccess> &p_file, Vector<uint64_t> &r_offset_slots,
													  ResourceIndexMap &r_internal_index) {
	p_file->store_32(uint32_t(string_table.size()));
	for (const StringName &name : string_table) {
		write_string(p_file, name);
	}
	p_file->store_32(uint32_t(external_index.size()));
	for (const KeyValue<Ref<Resource>, int> &entry : external_index) {
		write_string(p_file, entry.key->get_saved_class_name());
		write_string(p_file, entry.key->get_path());
		p_file->store_64(uint64_t(ResourceSaver::get_resource_id_for_path(entry.key->get_path(), false)));
	}
	p_file->store_32(uint32_t(internal_order.size()));
	HashSet<String> used_ids;
	for (const Ref<Resource> &resource : internal_order) {
		const String id = resource->get_scene_unique_id();
		if (resource->is_built_in() && !id.is_empty()) {
			if (used_ids.has(id)) {
				resource->set_scene_unique_id(String());
			} else {
				used_ids.insert(id);
			}
		}
	}
	int index = 0;
	for (const Ref<Resource> &resource : internal_order) {
		if (!resource->is_built_in()) {
			write_string(p_file, resource->get_path());
		} else {
			String id = resource->get_scene_unique_id();
			while (id.is_empty() || (resource->get_scene_unique_id().is_empty() && used_ids.has(id))) {
				id = resource->get_saved_class_name() + "_" + Resource::generate_scene_unique_id();
				if (!used_ids.has(id)) {
					resource->set_scene_unique_id(id);
					used_ids.insert(id);
				}
			}
			write_string(p_file, "local://" + id);
			if (take_over_paths) {
				resource->set_path(target_path + "::" + id, true);
			}
		}
		r_offset_slots.push_back(p_file->get_position());
		p_file->store_64(0);
		r_internal_index[resource] = index++;
	}
}

Error ResourceFormatSaverBinaryInstance::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	Resource::seed_unique_id_generator(p_path.hash());
	const bool compress = p_flags & ResourceSaver::FLAG_COMPRESS;
	BinaryResourceOutput output;
	const Error err = output.open(p_path, compress);
	ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot create file '%s'.", p_path));
	Ref<FileAccess> f = output.file;
	use_relative_paths = p_flags & ResourceSaver::FLAG_RELATIVE_PATHS;
	bundle_all = p_flags & ResourceSaver::FLAG_BUNDLE_RESOURCES;
	omit_editor_properties = p_flags & ResourceSaver::FLAG_OMIT_EDITOR_PROPERTIES;
	write_big_endian = p_flags & ResourceSaver::FLAG_SAVE_BIG_ENDIAN;
	take_over_paths = (p_flags & ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS) && p_path.begins_with("res://");
	target_dir = p_path.get_base_dir();
	target_path = p_path;
	_find_resources(Variant(static_cast<Object *>(p_resource.ptr())), true);

	if (!compress) {
		f->store_buffer(reinterpret_cast<const uint8_t *>("RSRC"), 4);
	}
	f->store_32(write_big_endian ? 1 : 0);
	f->store_32(0);
	f->set_big_endian(write_big_endian);
	f->store_32(4);
	f->store_32(7);
	f->store_32(6);
	if (resource_format_binary_saver_local::write_failed(f)) {
		return ERR_CANT_CREATE;
	}
	_write_header(f, p_resource);
	List<ResourceData> records = _build_records(p_resource);
	Vector<uint64_t> offset_slots;
	ResourceIndexMap internal_index;
	_write_tables(f, offset_slots, internal_index);
	Vector<uint64_t> record_offsets;
	for (const ResourceData &record : records) {
		record_offsets.push_back(f->get_position());
		write_string(f, record.type);
		f->store_32(uint32_t(record.properties.size()));
		for (const Property &property : record.properties) {
			f->store_32(uint32_t(property.name_index));
			write_variant(f, property.value, internal_index, external_index, string_index);
		}
	}
	for (int i = 0; i < offset_slots.size(); i++) {
		f->seek(offset_slots[i]);
		f->store_64(record_offsets[i]);
	}
	f->seek_end();
	f->store_buffer(reinterpret_cast<const uint8_t *>("RSRC"), 4);
	if (resource_format_binary_saver_local::write_failed(f)) {
		return ERR_CANT_CREATE;
	}
	f.unref();
	return output.commit() == OK ? OK : ERR_CANT_CREATE;
}

Error ResourceFormatSaverBinaryInstance::set_uid(const String &p_path, int64_t p_uid) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), ERR_CANT_OPEN, vformat("Cannot open file '%s'.", p_path));
	target_dir = p_path.get_base_dir();
	uint8_t magic[4] = {};
	f->get_buffer(magic, 4);
	const bool compressed = memcmp(magic, "RSCC", 4) == 0;
	if (compressed) {
		Ref<FileAccessCompressed> reader(memnew(FileAccessCompressed));
		const Error err = reader->open_after_magic(f);
		ERR_FAIL_COND_V_MSG(err != OK, err, vformat("Cannot open file '%s'.", p_path));
		f = reader;
	} else if (memcmp(magic, "RSRC", 4) != 0) {
		return ERR_FILE_UNRECOGNIZED;
	}
	// The rewritten file replaces the old one only once it is complete.
	BinaryResourceOutput output;
	ERR_FAIL_COND_V_MSG(output.open(p_path, compressed) != OK, compressed ? ERR_FILE_CORRUPT : ERR_CANT_CREATE,
						vformat("Cannot create file '%s.uidren'.", p_path));
	Ref<FileAccess> fw = output.file;
	if (!compressed) {
		fw->store_buffer(magic, 4);
	}
	write_big_endian = f->get_32() != 0;
	const bool real64_mark = f->get_32() != 0;
	f->set_big_endian(write_big_endian);
	fw->store_32(write_big_endian ? 1 : 0);
	fw->store_32(real64_mark ? 1 : 0);
	fw->set_big_endian(write_big_endian);
	const uint32_t major = f->get_32();
	const uint32_t minor = f->get_32();
	const uint32_t format_version = f->get_32();
	if (format_version == 0) {
		WARN_PRINT(vformat("This file is old, so it does not support UIDs, opening and resaving '%s'.", p_path));
		return ERR_UNAVAILABLE;
	}
	ERR_FAIL_COND_V_MSG(format_version > 6 || major > 4, ERR_FILE_UNRECOGNIZED,
						vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) "
								"which are not supported by your engine version (%s).",
								p_path, format_version, major, minor, "4.7"));
	fw->store_32(major);
	fw->store_32(minor);
	fw->store_32(format_version);
	ResourceLoaderBinary reader;
	reader.file = f;
	write_string(fw, reader.read_unicode_string());
	fw->store_64(f->get_64());
	const uint32_t flags = f->get_32();
	f->get_64();
	fw->store_32(flags | ResourceLoaderBinary::FLAG_UIDS);
	fw->store_64(uint64_t(p_uid));
	if (flags & ResourceLoaderBinary::FLAG_SCRIPT_CLASS) {
		write_string(fw, reader.read_unicode_string());
	}
	uint8_t block[4096];
	while (true) {
		const uint64_t count = f->get_buffer(block, sizeof(block));
		fw->store_buffer(block, count);
		if (count < sizeof(block)) {
			break;
		}
	}
	if (resource_format_binary_saver_local::write_failed(fw)) {
		return ERR_CANT_CREATE;
	}
	fw.unref();
	return output.commit() == OK ? OK : ERR_CANT_CREATE;
}
