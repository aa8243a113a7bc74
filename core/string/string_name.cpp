#include "core/string/string_name.h"

#include "core/os/mutex.h"
#include "core/string/print_string.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/paged_allocator.h"
#include "core/variant/variant.h"

// The global table: 65536 bucket lists indexed by the low 16 bits of the hash,
// entries from a paged pool. One recursive mutex guards the buckets and the pool.
struct StringName::Table {
	static constexpr uint32_t BITS = 16;
	static constexpr uint32_t LEN = 1 << BITS;
	static constexpr uint32_t MASK = LEN - 1;

	static inline _Data *buckets[LEN] = {};
	static inline Mutex mutex;
	static inline PagedAllocator<_Data, false, 4096> pool;

	static bool equals_latin1(const String &p_name, const char *p_text) {
		const char32_t *name = p_name.ptr();
		int i = 0;
		for (; p_text[i]; i++) {
			if (i >= p_name.length() || name[i] != char32_t(uint8_t(p_text[i]))) {
				return false;
			}
		}
		return i == p_name.length();
	}

	// Finds a live entry equal to the text and takes a reference on it. A matching
	// entry whose count has already dropped to 0 is on its way out: the search
	// stops there and the caller makes a fresh entry.
	template <typename Text>
	static _Data *find(uint32_t p_hash, const Text &p_text, bool p_static) {
		for (_Data *entry = buckets[p_hash & MASK]; entry; entry = entry->next) {
			if (entry->hash != p_hash || !matches(entry->name, p_text)) {
				continue;
			}
			if (entry->refcount.conditional_increment() == 0) {
				return nullptr;
			}
			if (p_static) {
				entry->static_count.increment();
			}
			return entry;
		}
		return nullptr;
	}

	static bool matches(const String &p_name, const String &p_text) { return p_name == p_text; }
	static bool matches(const String &p_name, const char *p_text) { return equals_latin1(p_name, p_text); }

	// Links a new entry at the head of its bucket; the caller fills in the name.
	static _Data *insert(uint32_t p_hash, bool p_static) {
		_Data *entry = pool.alloc();
		ERR_FAIL_NULL_V(entry, nullptr);
		entry->refcount.set(1);
		entry->static_count.set(p_static ? 1 : 0);
		entry->hash = p_hash;
		entry->next = buckets[p_hash & MASK];
		if (entry->next) {
			entry->next->prev = entry;
		}
		buckets[p_hash & MASK] = entry;
		return entry;
	}

	static void unlink(_Data *p_entry) {
		if (p_entry->prev) {
			p_entry->prev->next = p_entry->next;
		} else {
			buckets[p_entry->hash & MASK] = p_entry->next;
		}
		if (p_entry->next) {
			p_entry->next->prev = p_entry->prev;
		}
		pool.free(p_entry);
	}
};

bool StringName::configured = false;

void StringName::setup() {
	MutexLock lock(Table::mutex);
	ERR_FAIL_COND(configured);
	for (uint32_t i = 0; i < Table::LEN; i++) {
		Table::buckets[i] = nullptr;
	}
	configured = true;
}

void StringName::cleanup() {
	MutexLock lock(Table::mutex);
	const bool verbose = is_print_verbose_enabled();
	int orphans = 0;
	for (uint32_t i = 0; i < Table::LEN; i++) {
		while (_Data *entry = Table::buckets[i]) {
			if (entry->static_count.get() != entry->refcount.get()) {
				orphans++;
				if (verbose) {
					print_line(vformat("Orphan StringName: %s (static: %d, total: %d)", entry->name,
									   entry->static_count.get(), entry->refcount.get()));
				}
			}
			Table::buckets[i] = entry->next;
			Table::pool.free(entry);
		}
	}
	if (orphans > 0 && verbose) {
		print_line(vformat("StringName: %d unclaimed string names at exit.", orphans));
	}
	configured = false;
}

void StringName::unref() {
	ERR_FAIL_COND(!configured);
	if (_data && _data->refcount.decrement() == 0) {
		MutexLock lock(Table::mutex);
		if (_data->static_count.get() != 0) {
			ERR_PRINT(String("BUG: Unreferenced static string to 0: ") + _data->name);
		}
		Table::unlink(_data);
	}
	_data = nullptr;
}

StringName::_Data *StringName::_take_reference(_Data *p_data) {
	return p_data && p_data->refcount.conditional_increment() != 0 ? p_data : nullptr;
}

bool StringName::operator==(const String &p_name) const {
	return _data ? _data->name == p_name : p_name.is_empty();
}

bool StringName::operator==(const char *p_name) const {
	if (!_data) {
		return p_name == nullptr || p_name[0] == 0;
	}
	return p_name != nullptr && Table::equals_latin1(_data->name, p_name);
}

StringName &StringName::operator=(const StringName &p_name) {
	if (this == &p_name) {
		return *this;
	}
	unref();
	// After cleanup the other's entry is gone: reading its count would touch freed memory.
	_data = configured ? _take_reference(p_name._data) : nullptr;
	return *this;
}

StringName &StringName::operator=(StringName &&p_name) {
	if (_data != p_name._data) {
		unref();
		_data = p_name._data;
		p_name._data = nullptr;
	}
	return *this;
}

StringName::StringName(const StringName &p_name) {
	ERR_FAIL_COND(!configured);
	_data = _take_reference(p_name._data);
}

StringName::StringName(const String &p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (p_name.is_empty()) {
		return;
	}
	const uint32_t hash = p_name.hash();
	MutexLock lock(Table::mutex);
	_data = Table::find(hash, p_name, p_static);
	if (!_data) {
		_data = Table::insert(hash, p_static);
		if (_data) {
			_data->name = p_name;
		}
	}
}

StringName::StringName(const char *p_name, bool p_static) {
	ERR_FAIL_COND(!configured);
	if (!p_name || !p_name[0]) {
		return;
	}
	const uint32_t hash = hash_djb2(p_name);
	MutexLock lock(Table::mutex);
	_data = Table::find(hash, p_name, p_static);
	if (!_data) {
		_data = Table::insert(hash, p_static);
		if (_data) {
			_data->name = String(p_name);
		}
	}
}
