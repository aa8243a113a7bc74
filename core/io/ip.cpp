#include "core/io/ip.h"

#include "core/object/class_db.h"
#include "core/object/method_bind_templates.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <atomic>

namespace ip_local {

struct ResolverSlot {
	std::atomic<int32_t> status{IP::RESOLVER_STATUS_NONE};
	Vector<IPAddress> response;
	String hostname;
	IP::Type type = IP::TYPE_NONE;
};

String cache_key(const String &p_hostname, IP::Type p_type) {
	return String::num_int64(p_type) + p_hostname;
}

} // namespace ip_local

struct IP::IPResolver {
	ip_local::ResolverSlot slots[RESOLVER_MAX_QUERIES];
	mutable Mutex mutex;
	Semaphore wake;
	Thread thread;
	std::atomic<bool> abort_requested{false};
	HashMap<String, Vector<IPAddress>> cache;
};

IP *IP::singleton = nullptr;
IP *(*IP::_create)() = nullptr;

IP::IP() {
	// The first instance is the singleton; resolvers made besides it (tests) are not.
	if (singleton == nullptr) {
		singleton = this;
	}
	resolver = memnew(IPResolver);
}

void IP::stop_resolver() {
	if (resolver->thread.is_started()) {
		resolver->abort_requested.store(true);
		resolver->wake.post();
		resolver->thread.wait_to_finish();
	}
}

IP::~IP() {
	stop_resolver();
	memdelete(resolver);
	resolver = nullptr;
	if (singleton == this) {
		singleton = nullptr;
	}
}

IP *IP::create() {
	ERR_FAIL_COND_V_MSG(singleton, nullptr, "IP singleton already exists.");
	ERR_FAIL_NULL_V(_create, nullptr);
	return _create();
}

void IP::resolver_thread_loop(void *p_userdata) {
	IP *ip = static_cast<IP *>(p_userdata);
	while (!ip->resolver->abort_requested.load()) {
		ip->resolver->wake.wait();
		ip->resolve_pending_slots();
	}
}

void IP::resolve_pending_slots() {
	for (ip_local::ResolverSlot &slot : resolver->slots) {
		if (slot.status.load() != RESOLVER_STATUS_WAITING) {
			continue;
		}
		resolver->mutex.lock();
		const String hostname = slot.hostname;
		const Type type = slot.type;
		resolver->mutex.unlock();

		Vector<IPAddress> addresses;
		_resolve_hostname_blocking(addresses, hostname, type);

		MutexLock lock(resolver->mutex);
		// An erased slot, or one queued again for another name meanwhile, drops
		// this answer: it belongs to a request nobody waits for.
		if (slot.status.load() != RESOLVER_STATUS_WAITING || slot.hostname != hostname || slot.type != type) {
			continue;
		}
		if (!addresses.is_empty()) {
			resolver->cache.insert(ip_local::cache_key(hostname, type), addresses);
		}
		slot.response = addresses;
		slot.status.store(addresses.is_empty() ? RESOLVER_STATUS_ERROR : RESOLVER_STATUS_DONE);
	}
}

bool IP::get_cached(const String &p_key, Vector<IPAddress> &r_addresses) const {
	const Vector<IPAddress> *cached = resolver->cache.getptr(p_key);
	if (cached == nullptr) {
		return false;
	}
	r_addresses = *cached;
	return true;
}

PackedStringArray IP::resolve_hostname_addresses(const String &p_hostname, Type p_type) {
	const String key = ip_local::cache_key(p_hostname, p_type);
	Vector<IPAddress> addresses;
	resolver->mutex.lock();
	if (!get_cached(key, addresses)) {
		resolver->mutex.unlock();
		_resolve_hostname_blocking(addresses, p_hostname, p_type);
		resolver->mutex.lock();
		if (!addresses.is_empty()) {
			resolver->cache.insert(key, addresses);
		}
	}
	resolver->mutex.unlock();
	PackedStringArray texts;
	for (const IPAddress &address : addresses) {
		texts.push_back(String(address));
	}
	return texts;
}

IPAddress IP::resolve_hostname(const String &p_hostname, Type p_type) {
	const PackedStringArray addresses = resolve_hostname_addresses(p_hostname, p_type);
	return addresses.is_empty() ? IPAddress() : IPAddress(addresses[0]);
}

IP::ResolverID IP::resolve_hostname_queue_item(const String &p_hostname, Type p_type) {
	MutexLock lock(resolver->mutex);
	ResolverID id = RESOLVER_INVALID_ID;
	for (int i = 0; i < RESOLVER_MAX_QUERIES; i++) {
		if (resolver->slots[i].status.load() == RESOLVER_STATUS_NONE) {
			id = i;
			break;
		}
	}
	if (id == RESOLVER_INVALID_ID) {
		WARN_PRINT("Out of resolver queries");
		return id;
	}
	ip_local::ResolverSlot &slot = resolver->slots[id];
	slot.hostname = p_hostname;
	slot.type = p_type;
	if (get_cached(ip_local::cache_key(p_hostname, p_type), slot.response)) {
		slot.status.store(RESOLVER_STATUS_DONE);
		return id;
	}
	slot.response.clear();
	slot.status.store(RESOLVER_STATUS_WAITING);
	// The worker starts with the first queued request, so a process that never
	// queues one runs no thread of ours.
	if (!resolver->thread.is_started()) {
		Thread::Settings settings;
		settings.priority = Thread::PRIORITY_NORMAL;
		resolver->thread.start(resolver_thread_loop, this, settings);
	}
	if (resolver->thread.is_started()) {
		resolver->wake.post();
	} else {
		resolve_pending_slots();
	}
	return id;
}

#define IP_CHECK_ID(m_id, m_retval)                                                                                    \
	ERR_FAIL_INDEX_V_MSG(m_id, IP::RESOLVER_MAX_QUERIES, m_retval,                                                     \
						 vformat("Too many concurrent DNS resolver queries (%d, but should be %d at most). Try "       \
								 "performing less network requests at once.",                                          \
								 m_id, IP::RESOLVER_MAX_QUERIES))

IP::ResolverStatus IP::get_resolve_item_status(ResolverID p_id) const {
	IP_CHECK_ID(p_id, RESOLVER_STATUS_NONE);
	const ResolverStatus status = ResolverStatus(resolver->slots[p_id].status.load());
	if (status == RESOLVER_STATUS_NONE) {
		ERR_PRINT("Condition status == IP::RESOLVER_STATUS_NONE");
	}
	return status;
}

IPAddress IP::get_resolve_item_address(ResolverID p_id) const {
	IP_CHECK_ID(p_id, IPAddress());
	MutexLock lock(resolver->mutex);
	const ip_local::ResolverSlot &slot = resolver->slots[p_id];
	if (slot.status.load() != RESOLVER_STATUS_DONE) {
		ERR_PRINT(vformat("Resolve of '%s' didn't complete yet.", slot.hostname));
		return IPAddress();
	}
	for (const IPAddress &address : slot.response) {
		if (address.is_valid()) {
			return address;
		}
	}
	return IPAddress();
}

Array IP::get_resolve_item_addresses(ResolverID p_id) const {
	IP_CHECK_ID(p_id, Array());
	MutexLock lock(resolver->mutex);
	const ip_local::ResolverSlot &slot = resolver->slots[p_id];
	if (slot.status.load() != RESOLVER_STATUS_DONE) {
		ERR_PRINT(vformat("Resolve of '%s' didn't complete yet.", slot.hostname));
		return Array();
	}
	Array texts;
	for (const IPAddress &address : slot.response) {
		if (address.is_valid()) {
			texts.push_back(String(address));
		}
	}
	return texts;
}

void IP::erase_resolve_item(ResolverID p_id) {
	IP_CHECK_ID(p_id, );
	resolver->slots[p_id].status.store(RESOLVER_STATUS_NONE);
}

#undef IP_CHECK_ID

void IP::clear_cache(const String &p_hostname) {
	MutexLock lock(resolver->mutex);
	if (p_hostname.is_empty()) {
		resolver->cache.clear();
		return;
	}
	for (Type type : {TYPE_NONE, TYPE_IPV4, TYPE_IPV6, TYPE_ANY}) {
		resolver->cache.erase(ip_local::cache_key(p_hostname, type));
	}
}

void IP::get_local_addresses(Vector<IPAddress> *r_addresses) const {
	HashMap<String, Interface_Info> interfaces;
	get_local_interfaces(&interfaces);
	for (const KeyValue<String, Interface_Info> &entry : interfaces) {
		for (const IPAddress &address : entry.value.ip_addresses) {
			r_addresses->insert(0, address);
		}
	}
}

String IP::_resolve_hostname(const String &p_hostname, Type p_type) {
	return resolve_hostname(p_hostname, p_type);
}

String IP::_get_resolve_item_address(ResolverID p_id) const {
	return get_resolve_item_address(p_id);
}

PackedStringArray IP::_get_local_addresses() const {
	Vector<IPAddress> addresses;
	get_local_addresses(&addresses);
	PackedStringArray texts;
	for (const IPAddress &address : addresses) {
		texts.push_back(String(address));
	}
	return texts;
}

Array IP::_get_local_interfaces() const {
	HashMap<String, Interface_Info> interfaces;
	get_local_interfaces(&interfaces);
	Array result;
	for (const KeyValue<String, Interface_Info> &entry : interfaces) {
		Dictionary record;
		record["name"] = entry.value.name;
		record["friendly"] = entry.value.name_friendly;
		record["index"] = entry.value.index;
		Array addresses;
		for (const IPAddress &address : entry.value.ip_addresses) {
			addresses.push_front(String(address));
		}
		record["addresses"] = addresses;
		result.push_front(record);
	}
	return result;
}

void IP::_bind_methods() {
	ClassDB::bind_method("resolve_hostname", &IP::_resolve_hostname, TYPE_ANY);
	ClassDB::bind_method("resolve_hostname_addresses", &IP::resolve_hostname_addresses, TYPE_ANY);
	ClassDB::bind_method("resolve_hostname_queue_item", &IP::resolve_hostname_queue_item, TYPE_ANY);
	ClassDB::bind_method("get_resolve_item_status", &IP::get_resolve_item_status);
	ClassDB::bind_method("get_resolve_item_address", &IP::_get_resolve_item_address);
	ClassDB::bind_method("get_resolve_item_addresses", &IP::get_resolve_item_addresses);
	ClassDB::bind_method("erase_resolve_item", &IP::erase_resolve_item);
	ClassDB::bind_method("get_local_addresses", &IP::_get_local_addresses);
	ClassDB::bind_method("get_local_interfaces", &IP::_get_local_interfaces);
	ClassDB::bind_method("clear_cache", &IP::clear_cache, "");

	BIND_CONSTANT(RESOLVER_MAX_QUERIES);
	BIND_CONSTANT(RESOLVER_INVALID_ID);

	BIND_ENUM_CONSTANT(RESOLVER_STATUS_NONE);
	BIND_ENUM_CONSTANT(RESOLVER_STATUS_WAITING);
	BIND_ENUM_CONSTANT(RESOLVER_STATUS_DONE);
	BIND_ENUM_CONSTANT(RESOLVER_STATUS_ERROR);

	BIND_ENUM_CONSTANT(TYPE_NONE);
	BIND_ENUM_CONSTANT(TYPE_IPV4);
	BIND_ENUM_CONSTANT(TYPE_IPV6);
	BIND_ENUM_CONSTANT(TYPE_ANY);
}
