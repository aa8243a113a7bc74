// Resource copies: shallow and deep duplication, local-to-scene copies and the
// copies that value duplication makes of the resources it meets. One worker,
// Resource::_duplicate, serves them all; a per-thread remap cache maps each
// source met within one copy operation to its single copy.

#include "core/io/resource.h"

#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace resource_duplicate_local {

thread_local Resource::RemapCache *remap_cache = nullptr;
thread_local bool remap_cache_owned = false;

// Sets the thread's cache for a scope and puts the previous one back.
class RemapCacheScope {
	Resource::RemapCache *previous_cache;
	bool previous_owned;

public:
	RemapCacheScope(Resource::RemapCache *p_cache, bool p_owned)
		: previous_cache(remap_cache), previous_owned(remap_cache_owned) {
		remap_cache = p_cache;
		remap_cache_owned = p_owned;
	}
	~RemapCacheScope() {
		remap_cache = previous_cache;
		remap_cache_owned = previous_owned;
	}
	RemapCacheScope(const RemapCacheScope &) = delete;
	RemapCacheScope &operator=(const RemapCacheScope &) = delete;
};

bool is_copied(const Resource &p_resource, const Resource::DuplicationParams &p_params, uint32_t p_usage) {
	if (p_usage & PROPERTY_USAGE_ALWAYS_DUPLICATE) {
		return true;
	}
	if (p_usage & PROPERTY_USAGE_NEVER_DUPLICATE) {
		return false;
	}
	if (p_params.local_scene) {
		return p_resource.is_local_to_scene();
	}
	// No script resources exist yet; scripts are to stay shared once they do.
	switch (p_params.subres_mode) {
		case Resource::DEEP_DUPLICATE_INTERNAL:
			return p_params.deep && p_resource.is_built_in();
		case Resource::DEEP_DUPLICATE_ALL:
			return p_params.deep;
		default:
			return false;
	}
}

Variant duplicate_value(const Variant &p_value, const Resource::DuplicationParams &p_params, uint32_t p_usage);

Variant duplicate_resource(const Variant &p_value, const Resource::DuplicationParams &p_params, uint32_t p_usage) {
	Ref<Resource> resource(Object::cast_to<Resource>(p_value.get_validated_object()));
	if (resource.is_null() || !is_copied(*resource.ptr(), p_params, p_usage)) {
		return p_value;
	}
	Resource::RemapCache &cache = *remap_cache;
	if (const Ref<Resource> *copy = cache.getptr(resource)) {
		return Variant(copy->ptr());
	}
	const Ref<Resource> copy = p_params.local_scene
									   ? resource->duplicate_for_scene_instance(p_params.local_scene, cache)
									   : resource->_duplicate(p_params);
	cache[resource] = copy;
	return Variant(copy.ptr());
}

Variant duplicate_array(const Array &p_array, const Resource::DuplicationParams &p_params) {
	Array copy;
	if (p_array.is_typed()) {
		copy.set_typed(p_array.get_typed_builtin(), p_array.get_typed_class_name());
	}
	copy.resize(p_array.size());
	for (int i = 0; i < p_array.size(); i++) {
		copy[i] = duplicate_value(p_array[i], p_params, 0);
	}
	return copy;
}

Variant duplicate_dictionary(const Dictionary &p_dictionary, const Resource::DuplicationParams &p_params) {
	Dictionary copy;
	if (p_dictionary.is_typed()) {
		copy.set_typed(Variant::Type(p_dictionary.get_typed_key_builtin()), p_dictionary.get_typed_key_class_name(),
					   Variant(), Variant::Type(p_dictionary.get_typed_value_builtin()),
					   p_dictionary.get_typed_value_class_name(), Variant());
	}
	const Array keys = p_dictionary.keys();
	for (int i = 0; i < keys.size(); i++) {
		const Variant value = duplicate_value(p_dictionary[keys[i]], p_params, 0);
		copy[duplicate_value(keys[i], p_params, 0)] = value;
	}
	return copy;
}

Variant duplicate_value(const Variant &p_value, const Resource::DuplicationParams &p_params, uint32_t p_usage) {
	const Variant::Type type = p_value.get_type();
	if (!p_params.deep && type != Variant::OBJECT) {
		return p_value;
	}
	switch (type) {
		case Variant::OBJECT:
			return duplicate_resource(p_value, p_params, p_usage);
		case Variant::ARRAY:
			return duplicate_array(p_value, p_params);
		case Variant::DICTIONARY:
			return duplicate_dictionary(p_value, p_params);
		default:
			// Packed arrays get a storage of their own; other values are kept.
			return p_value.recursive_duplicate(false, ::DEEP_DUPLICATE_NONE, 0);
	}
}

void find_sub_resources(const Variant &p_value, LocalVector<Ref<Resource>> &r_found) {
	switch (p_value.get_type()) {
		case Variant::OBJECT: {
			Ref<Resource> resource(Object::cast_to<Resource>(p_value.get_validated_object()));
			if (resource.is_valid() && !r_found.has(resource)) {
				r_found.push_back(resource);
			}
		} break;
		case Variant::ARRAY: {
			const Array array = p_value;
			for (int i = 0; i < array.size(); i++) {
				find_sub_resources(array[i], r_found);
			}
		} break;
		case Variant::DICTIONARY: {
			const Dictionary dictionary = p_value;
			const Array keys = dictionary.keys();
			for (int i = 0; i < keys.size(); i++) {
				find_sub_resources(keys[i], r_found);
				find_sub_resources(dictionary[keys[i]], r_found);
			}
		} break;
		default:
			break;
	}
}

} // namespace resource_duplicate_local

using namespace resource_duplicate_local;

Ref<Resource> Resource::_duplicate(const DuplicationParams &p_params) const {
	ERR_FAIL_COND_V_MSG(p_params.local_scene && p_params.subres_mode != RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>(),
						"Duplication for local-to-scene can't specify a deep duplicate mode.");
	RemapCache *cache = remap_cache;
	const bool owned = remap_cache_owned;
	List<PropertyInfo> properties;
	Ref<Resource> copy;
	{
		// Code that may run scripts starts copy operations of its own.
		RemapCacheScope outside(nullptr, false);
		get_property_list(&properties);
		Object *object = ClassDB::instantiate(get_class_name());
		copy = Ref<Resource>(Object::cast_to<Resource>(object));
		if (copy.is_null() && object) {
			memdelete(object);
		}
	}
	ERR_FAIL_COND_V(copy.is_null(), Ref<Resource>());
	(*cache)[Ref<Resource>(const_cast<Resource *>(this))] = copy;
	if (p_params.local_scene) {
		copy->local_scene = p_params.local_scene;
	}
	{
		RemapCacheScope outside(nullptr, false);
		copy->set_script(get_script());
	}
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE) || property.name == "script") {
			continue;
		}
		Variant value;
		{
			RemapCacheScope outside(nullptr, false);
			value = get(property.name);
		}
		value = duplicate_value(value, p_params, property.usage);
		RemapCacheScope outside(nullptr, false);
		copy->set(property.name, value);
	}
	remap_cache = cache;
	remap_cache_owned = owned;
	return copy;
}

Ref<Resource> Resource::duplicate(bool p_deep) const {
	RemapCache own;
	RemapCacheScope scope(remap_cache ? remap_cache : &own, remap_cache ? remap_cache_owned : false);
	return _duplicate({p_deep, DEEP_DUPLICATE_INTERNAL, nullptr});
}

Ref<Resource> Resource::duplicate_deep(DeepDuplicateMode p_deep_subresources_mode) const {
	ERR_FAIL_INDEX_V(p_deep_subresources_mode, RESOURCE_DEEP_DUPLICATE_MAX, Ref<Resource>());
	RemapCache own;
	RemapCacheScope scope(remap_cache ? remap_cache : &own, remap_cache ? remap_cache_owned : false);
	return _duplicate({true, p_deep_subresources_mode, nullptr});
}

Ref<Resource> Resource::duplicate_for_scene_instance(Node *p_for_scene, RemapCache &p_remap_cache) const {
	RemapCacheScope scope(&p_remap_cache, false);
	return _duplicate({true, RESOURCE_DEEP_DUPLICATE_MAX, p_for_scene});
}

void Resource::prepare_for_local_scene(Node *p_for_scene, RemapCache &p_remap_cache) {
	List<PropertyInfo> properties;
	get_property_list(&properties);
	reset_local_scene_state();
	local_scene = p_for_scene;
	for (const PropertyInfo &property : properties) {
		if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		LocalVector<Ref<Resource>> found;
		find_sub_resources(get(property.name), found);
		for (const Ref<Resource> &resource : found) {
			if (resource->is_local_to_scene() && !p_remap_cache.has(resource)) {
				resource->prepare_for_local_scene(p_for_scene, p_remap_cache);
				p_remap_cache[resource] = resource;
			}
		}
	}
}

Ref<Resource> Resource::duplicate_for_variant(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const {
	if (p_recursion_count == 0) {
		return p_deep ? duplicate_deep(p_mode) : duplicate(false);
	}
	if (remap_cache) {
		if (const Ref<Resource> *copy = remap_cache->getptr(Ref<Resource>(const_cast<Resource *>(this)))) {
			return *copy;
		}
	} else {
		remap_cache = memnew(RemapCache);
		remap_cache_owned = true;
	}
	return _duplicate({p_deep, p_mode, nullptr});
}

void Resource::end_variant_duplication() {
	if (remap_cache && remap_cache_owned) {
		memdelete(remap_cache);
		remap_cache = nullptr;
		remap_cache_owned = false;
	}
}
