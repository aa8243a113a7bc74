#include "core/io/resource.h"

#include "core/io/resource_format_hooks.h"
#include "core/io/resource_loader.h"
#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/object/core_interned_names.h"
#include "core/object/method_bind_templates.h"
#include "core/os/os.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/rid.h"

namespace resource_local {

// Stream constant of the scene-unique-id generators.
constexpr uint64_t ID_STREAM = 1442695040888963407ULL;
// "a" to "y" then "0" to "8".
constexpr uint32_t ID_ALPHABET_SIZE = 34;
constexpr int ID_LENGTH = 5;

// One generator per thread; a seed word of 0 means not yet seeded.
thread_local RandomPCG id_generator;

void seed_generator(uint32_t p_seed) {
	id_generator.last_seed = p_seed;
	id_generator.increment = ID_STREAM * 2 + 1;
	id_generator.state = (uint64_t(p_seed) + id_generator.increment) * RandomPCG::MULTIPLIER + id_generator.increment;
}

uint32_t clock_seed() {
	const OS *os = OS::get_singleton();
	uint32_t hash = hash_murmur3_one_32(uint32_t(os ? os->get_ticks_usec() : 0));
	const OS::DateTime date = os ? os->get_datetime() : OS::DateTime();
	const int64_t fields[] = {date.year, date.month, date.day, date.hour, date.minute, date.second};
	for (int64_t field : fields) {
		hash = hash_murmur3_one_32(uint32_t(field), hash);
	}
	return hash_murmur3_one_32(Math::rand(), hash);
}

bool is_valid_id_char(char32_t p_char) {
	return (p_char >= 'a' && p_char <= 'z') || (p_char >= 'A' && p_char <= 'Z') || (p_char >= '0' && p_char <= '9') ||
		   p_char == '_';
}

} // namespace resource_local

void Resource::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("set_path", &Resource::_set_path_bind);
	ClassDB::bind_method("take_over_path", &Resource::_take_over_path);
	ClassDB::bind_method("get_path", &Resource::get_path);
	ClassDB::bind_method("set_path_cache", &Resource::set_path_cache);
	ClassDB::bind_method("set_name", &Resource::set_name);
	ClassDB::bind_method("get_name", &Resource::get_name);
	ClassDB::bind_method("get_rid", &Resource::get_rid);
	ClassDB::bind_method("set_local_to_scene", &Resource::set_local_to_scene);
	ClassDB::bind_method("is_local_to_scene", &Resource::is_local_to_scene);
	ClassDB::bind_method("setup_local_to_scene", &Resource::setup_local_to_scene);
	ClassDB::bind_method("reset_state", &Resource::reset_state);
	ClassDB::bind_method("set_id_for_path", &Resource::_set_id_for_path);
	ClassDB::bind_method("get_id_for_path", &Resource::_get_id_for_path);
	ClassDB::bind_method("is_built_in", &Resource::is_built_in);
	ClassDB::bind_static_method(cls, "generate_scene_unique_id", &Resource::generate_scene_unique_id);
	ClassDB::bind_method("set_scene_unique_id", &Resource::set_scene_unique_id);
	ClassDB::bind_method("get_scene_unique_id", &Resource::get_scene_unique_id);
	ClassDB::bind_method("emit_changed", &Resource::emit_changed);
	ClassDB::bind_method("copy_from_resource", &Resource::_copy_from_bind);
	ClassDB::bind_method("duplicate", &Resource::duplicate, false);
	ClassDB::bind_method("duplicate_deep", &Resource::duplicate_deep, DEEP_DUPLICATE_INTERNAL);

	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_NONE);
	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_INTERNAL);
	BIND_ENUM_CONSTANT(DEEP_DUPLICATE_ALL);

	ClassDB::add_signal(cls, MethodInfo("changed"));
	ClassDB::add_signal(cls, MethodInfo("setup_local_to_scene_requested"));

	ClassDB::add_property_group(cls, "Resource", "resource_");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "resource_local_to_scene"), "set_local_to_scene",
						  "is_local_to_scene");
	ClassDB::add_property(
			cls, PropertyInfo(Variant::STRING, "resource_path", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR),
			"set_path", "get_path");
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "resource_name"), "set_name", "get_name");
	ClassDB::add_property(cls,
						  PropertyInfo(Variant::STRING, "resource_scene_unique_id", PROPERTY_HINT_NONE, String(),
									   PROPERTY_USAGE_NONE),
						  "set_scene_unique_id", "get_scene_unique_id");

	ClassDB::add_resource_base_extension("res", cls);
}

bool Resource::is_built_in() const {
	return path_cache.is_empty() || path_cache.find("::") != -1 || path_cache.begins_with("local://");
}

void Resource::set_name(const String &p_name) {
	name = p_name;
	emit_changed();
}

// The hooks a script or a native extension class may supply; without one,
// nothing happens and get_rid answers the empty RID.
void Resource::reset_state() {
	static const StringName name("_reset_state", true);
	resource_hook_call<void>(this, name, RESOURCE_HOOK_FLAGS, hook_slots[0], nullptr);
}

void Resource::set_path_cache(const String &p_path) {
	path_cache = p_path;
	static const StringName name("_set_path_cache", true);
	resource_hook_call<void, String>(this, name, RESOURCE_HOOK_FLAGS, hook_slots[1], nullptr, p_path);
}

void Resource::setup_local_to_scene() {
	emit_signal("setup_local_to_scene_requested");
	static const StringName name("_setup_local_to_scene", true);
	resource_hook_call<void>(this, name, RESOURCE_HOOK_FLAGS, hook_slots[2], nullptr);
}

RID Resource::get_rid() const {
	static const StringName name("_get_rid", true);
	RID rid;
	resource_hook_call<RID>(this, name, RESOURCE_CONST_HOOK_FLAGS, hook_slots[3], &rid);
	return rid;
}

String Resource::generate_scene_unique_id() {
	if (resource_local::id_generator.last_seed == 0) {
		resource_local::seed_generator(resource_local::clock_seed());
	}
	uint32_t random = resource_local::id_generator.randi();
	String id;
	for (int i = 0; i < resource_local::ID_LENGTH; i++) {
		const uint32_t c = random % resource_local::ID_ALPHABET_SIZE;
		random /= resource_local::ID_ALPHABET_SIZE;
		id += char32_t(c < 25 ? 'a' + c : '0' + (c - 25));
	}
	return id;
}

void Resource::seed_unique_id_generator(uint32_t p_seed) {
	resource_local::seed_generator(p_seed);
}

void Resource::set_scene_unique_id(const String &p_id) {
	bool is_valid = true;
	for (int i = 0; i < p_id.length(); i++) {
		if (!resource_local::is_valid_id_char(p_id[i])) {
			is_valid = false;
			break;
		}
	}
	if (!is_valid) {
		scene_unique_id = generate_scene_unique_id();
	}
	ERR_FAIL_COND_MSG(!is_valid, "The scene unique ID must contain only letters, numbers, and underscores.");
	scene_unique_id = p_id;
}

void Resource::emit_changed() {
	if (emit_changed_state != 0) {
		emit_changed_state = 2;
		return;
	}
	if (ResourceLoader::is_within_load()) {
		ResourceLoader::resource_changed_emit(this);
		return;
	}
	emit_signal(CoreInternedNames::get_singleton()->changed);
}

void Resource::connect_changed(const Callable &p_callable, uint32_t p_flags) {
	if (ResourceLoader::is_within_load()) {
		ResourceLoader::resource_changed_connect(this, p_callable, p_flags);
		return;
	}
	if (!is_connected(CoreInternedNames::get_singleton()->changed, p_callable) ||
		(p_flags & CONNECT_REFERENCE_COUNTED)) {
		connect(CoreInternedNames::get_singleton()->changed, p_callable, p_flags);
	}
}

void Resource::disconnect_changed(const Callable &p_callable) {
	if (ResourceLoader::is_within_load()) {
		ResourceLoader::resource_changed_disconnect(this, p_callable);
		return;
	}
	if (is_connected(CoreInternedNames::get_singleton()->changed, p_callable)) {
		disconnect(CoreInternedNames::get_singleton()->changed, p_callable);
	}
}

void Resource::block_changed_signal() {
	if (emit_changed_state == 0) {
		emit_changed_state = 1;
	}
}

void Resource::unblock_changed_signal() {
	const bool pending = emit_changed_state == 2;
	emit_changed_state = 0;
	if (pending) {
		emit_changed();
	}
}

Error Resource::copy_from(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (get_class() != p_resource->get_class()) {
		return ERR_INVALID_PARAMETER;
	}
	block_changed_signal();
	reset_state();
	List<PropertyInfo> properties;
	p_resource->get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if ((property.usage & PROPERTY_USAGE_STORAGE) && property.name != "resource_path") {
			set(property.name, p_resource->get(property.name));
		}
	}
	unblock_changed_signal();
	return OK;
}

void Resource::reload_from_file() {
	const String path = get_path();
	if (!path.begins_with("res://") || path.find("::") != -1) {
		return;
	}
	const Ref<Resource> fresh = ResourceLoader::load(ResourceLoader::path_remap(path), get_class(),
													 ResourceFormatLoader::CACHE_MODE_IGNORE);
	if (fresh.is_valid()) {
		copy_from(fresh);
	}
}

String Resource::to_string() {
	return (name.is_empty() ? String() : name + " ") + "(" + path_cache + "):" + RefCounted::to_string();
}

Resource::Resource() : remap_link(this) {
	_add_ancestry(ANCESTRY_RESOURCE);
}
