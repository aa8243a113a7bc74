#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/math/random_pcg.h"
#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

namespace resource_uid_local {

constexpr uint64_t BASE = 34;
constexpr uint64_t TOP_BIT_CLEAR = 0x7FFFFFFFFFFFFFFFULL;
constexpr uint64_t PCG_STREAM = 1442695040888963407ULL;
// Smallest entry: 8-byte UID and 4-byte length.
constexpr uint64_t ENTRY_HEADER_SIZE = 12;

char32_t digit_char(uint64_t p_value) {
	return p_value < 25 ? char32_t('a' + p_value) : char32_t('0' + (p_value - 25));
}

uint64_t hash_text(const String &p_text) {
	uint64_t hash = 5381;
	for (int i = 0; i < p_text.length(); i++) {
		hash = hash * 33 + uint64_t(p_text[i]);
	}
	return hash;
}

} // namespace resource_uid_local

struct ResourceUID::RandomSource {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context ctr_drbg;
	bool seeded = false;
};

ResourceUID *ResourceUID::singleton = nullptr;

void ResourceUID::_bind_methods() {
	const StringName cls = get_class_static();
	ClassDB::bind_method("id_to_text", &ResourceUID::id_to_text);
	ClassDB::bind_method("text_to_id", &ResourceUID::text_to_id);
	ClassDB::bind_method("create_id", &ResourceUID::_create_id_bind);
	ClassDB::bind_method("create_id_for_path", &ResourceUID::create_id_for_path);
	ClassDB::bind_method("has_id", &ResourceUID::has_id);
	ClassDB::bind_method("add_id", &ResourceUID::add_id);
	ClassDB::bind_method("set_id", &ResourceUID::set_id);
	ClassDB::bind_method("get_id_path", &ResourceUID::get_id_path);
	ClassDB::bind_method("remove_id", &ResourceUID::remove_id);
	ClassDB::bind_static_method(cls, "uid_to_path", &ResourceUID::uid_to_path);
	ClassDB::bind_static_method(cls, "path_to_uid", &ResourceUID::path_to_uid);
	ClassDB::bind_static_method(cls, "ensure_path", &ResourceUID::ensure_path);
	ClassDB::bind_integer_constant(cls, StringName(), "INVALID_ID", INVALID_ID);
}

String ResourceUID::id_to_text(ID p_id) const {
	if (p_id < 0) {
		return "uid://<invalid>";
	}
	char32_t digits[16];
	int count = 0;
	uint64_t value = uint64_t(p_id);
	do {
		digits[count++] = resource_uid_local::digit_char(value % resource_uid_local::BASE);
		value /= resource_uid_local::BASE;
	} while (value != 0);
	String text = "uid://";
	for (int i = count - 1; i >= 0; i--) {
		text += digits[i];
	}
	return text;
}

ResourceUID::ID ResourceUID::text_to_id(const String &p_text) const {
	if (!p_text.begins_with("uid://") || p_text == "uid://<invalid>") {
		return INVALID_ID;
	}
	uint64_t value = 0;
	for (int i = 6; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		uint64_t digit;
		if (c >= 'a' && c <= 'z') {
			digit = c - 'a';
		} else if (c >= '0' && c <= '9') {
			digit = c - '0' + 25;
		} else {
			return INVALID_ID;
		}
		value = value * resource_uid_local::BASE + digit;
	}
	return ID(value & resource_uid_local::TOP_BIT_CLEAR);
}

ResourceUID::ID ResourceUID::create_id() {
	while (true) {
		uint8_t bytes[8];
		MutexLock lock(table_lock);
		const Error err = _draw_random(bytes, sizeof(bytes));
		ERR_FAIL_COND_V(err != OK, INVALID_ID);
		uint64_t value = 0;
		for (int i = 7; i >= 0; i--) {
			value = (value << 8) | bytes[i];
		}
		const ID id = ID(value & resource_uid_local::TOP_BIT_CLEAR);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

Error ResourceUID::_draw_random(uint8_t *r_bytes, size_t p_count) {
	if (!random_source) {
		random_source = memnew(RandomSource);
		mbedtls_entropy_init(&random_source->entropy);
		mbedtls_ctr_drbg_init(&random_source->ctr_drbg);
		random_source->seeded = mbedtls_ctr_drbg_seed(&random_source->ctr_drbg, mbedtls_entropy_func,
													  &random_source->entropy, nullptr, 0) == 0;
	}
	if (!random_source->seeded) {
		return FAILED;
	}
	return mbedtls_ctr_drbg_random(&random_source->ctr_drbg, r_bytes, p_count) == 0 ? OK : FAILED;
}

ResourceUID::ID ResourceUID::create_id_for_path(const String &p_path) {
	String project_name;
	if (ProjectSettings::get_singleton()) {
		project_name = String(GLOBAL_GET("application/config/name"));
	}
	const uint64_t seed = resource_uid_local::hash_text(project_name) *
						  resource_uid_local::hash_text(p_path.to_lower()) *
						  resource_uid_local::hash_text(FileAccess::get_md5(p_path));
	RandomPCG rng;
	rng.increment = resource_uid_local::PCG_STREAM * 2 + 1;
	rng.state = 0;
	rng.randi();
	rng.state += seed;
	rng.randi();
	while (true) {
		const uint64_t low = rng.randi();
		const uint64_t high = rng.randi();
		const ID id = ID(((high << 32) | low) & resource_uid_local::TOP_BIT_CLEAR);
		MutexLock lock(table_lock);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(table_lock);
	return unique_ids.has(p_id);
}

void ResourceUID::_store(ID p_id, const CharString &p_path) {
	unique_ids[p_id].cs = p_path;
	if (path_lookup_enabled) {
		path_ids[p_path] = p_id;
	}
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(unique_ids.has(p_id));
	_store(p_id, p_path.utf8());
	populated = true;
}

void ResourceUID::set_id(ID p_id, const String &p_path) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	const CharString path = p_path.utf8();
	if (unique_ids[p_id].cs == path) {
		return;
	}
	_store(p_id, path);
}

String ResourceUID::get_id_path(ID p_id) const {
	ERR_FAIL_COND_V_MSG(p_id == INVALID_ID, String(), "Invalid UID.");
	MutexLock lock(table_lock);
	const Cache *entry = unique_ids.getptr(p_id);
	if (entry) {
		return String::from_utf8(entry->cs.get_data());
	}
	if (populated) {
		ERR_PRINT(vformat("Unrecognized UID: \"%s\".", id_to_text(p_id)));
	}
	return String();
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(table_lock);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	if (path_lookup_enabled) {
		path_ids.erase(unique_ids[p_id].cs);
	}
	unique_ids.erase(p_id);
}

String ResourceUID::uid_to_path(const String &p_uid) {
	return singleton->get_id_path(singleton->text_to_id(p_uid));
}

String ResourceUID::path_to_uid(const String &p_path) {
	const String local =
			ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path;
	const ID id = singleton->lookup_path_id(local);
	return id == INVALID_ID ? p_path : singleton->id_to_text(id);
}

String ResourceUID::ensure_path(const String &p_uid_or_path) {
	return p_uid_or_path.begins_with("uid://") ? uid_to_path(p_uid_or_path) : p_uid_or_path;
}

String ResourceUID::cache_file_path() {
	const ProjectSettings *settings = ProjectSettings::get_singleton();
	const String folder = settings ? settings->get_project_data_path() : String("res://.zorva");
	return folder.path_join("uid_cache.bin");
}

Error ResourceUID::load_from_cache(bool p_reset) {
	Ref<FileAccess> file = FileAccess::open(cache_file_path(), FileAccess::READ);
	if (file.is_null()) {
		return ERR_CANT_OPEN;
	}
	MutexLock lock(table_lock);
	if (p_reset) {
		path_ids.clear();
		unique_ids.clear();
	}
	const uint64_t length = file->get_length();
	const uint32_t count = file->get_32();
	// Every entry takes at least its header, so a count the file cannot hold is refused before reading.
	ERR_FAIL_COND_V_MSG(uint64_t(count) * resource_uid_local::ENTRY_HEADER_SIZE > length - file->get_position(),
						ERR_FILE_CORRUPT, "The UID cache's entry count exceeds the file's length.");
	for (uint32_t i = 0; i < count; i++) {
		ERR_FAIL_COND_V_MSG(length - file->get_position() < resource_uid_local::ENTRY_HEADER_SIZE, ERR_FILE_CORRUPT,
							"The UID cache's entry count exceeds the file's length.");
		const ID id = ID(file->get_64());
		const int32_t len = int32_t(file->get_32());
		Cache c;
		if (len >= 0 && uint64_t(len) <= length - file->get_position()) {
			c.cs.resize(int64_t(len) + 1);
		}
		ERR_FAIL_COND_V(c.cs.size() != len + 1, ERR_FILE_CORRUPT);
		c.cs.ptrw()[len] = 0;
		const int64_t rl = int64_t(file->get_buffer(reinterpret_cast<uint8_t *>(c.cs.ptrw()), len));
		ERR_FAIL_COND_V(rl != len, ERR_FILE_CORRUPT);
		_store(id, c.cs);
	}
	populated = true;
	return OK;
}

ResourceUID::ID ResourceUID::lookup_path_id(const String &p_path) const {
	MutexLock lock(table_lock);
	const ID *id = path_ids.getptr(p_path.utf8());
	return id ? *id : INVALID_ID;
}

ResourceUID::ResourceUID() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
}

ResourceUID::~ResourceUID() {
	if (random_source) {
		mbedtls_ctr_drbg_free(&random_source->ctr_drbg);
		mbedtls_entropy_free(&random_source->entropy);
		memdelete(random_source);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}
