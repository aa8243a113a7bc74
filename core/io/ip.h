#pragma once

// IP: the one service that turns host names into addresses and lists the
// machine's network interfaces. The platform derives from it and supplies the
// system resolver and the interface list; this half owns the blocking and the
// queued resolution paths, the result cache and the table of queued requests.
//
// Queued requests are resolved one after another by a single worker thread,
// started with the first queued request. Any thread may call every method: one recursive lock
// guards the request table and the cache, and is never held while the system
// resolves a name (except where no worker runs). Successful results are cached
// without expiry; failures are never cached. Exactly one instance exists,
// made by create() through the platform's factory.

#include "core/io/ip_address.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class IP : public Object {
	ZVCLASS(IP, Object);

public:
	enum ResolverStatus {
		RESOLVER_STATUS_NONE,
		RESOLVER_STATUS_WAITING,
		RESOLVER_STATUS_DONE,
		RESOLVER_STATUS_ERROR,
	};

	enum Type {
		TYPE_NONE = 0,
		TYPE_IPV4 = 1,
		TYPE_IPV6 = 2,
		TYPE_ANY = 3,
	};

	enum {
		RESOLVER_MAX_QUERIES = 256,
		RESOLVER_INVALID_ID = -1,
	};

	typedef int ResolverID;

	// One local interface as the platform reports it.
	struct Interface_Info {
		String name;
		String name_friendly;
		String index; // the interface index, in decimal
		Vector<IPAddress> ip_addresses;
	};

private:
	struct IPResolver;
	IPResolver *resolver = nullptr;

	static IP *singleton;
	static IP *(*_create)();

	static void resolver_thread_loop(void *p_userdata);
	void resolve_pending_slots();
	// A copy of the cached addresses under the key; false when there is none.
	bool get_cached(const String &p_key, Vector<IPAddress> &r_addresses) const;

	String _resolve_hostname(const String &p_hostname, Type p_type);
	String _get_resolve_item_address(ResolverID p_id) const;
	PackedStringArray _get_local_addresses() const;
	Array _get_local_interfaces() const;

protected:
	static void _bind_methods();
	// Ends the worker; a platform class calls it first thing in its destructor,
	// while the worker can still reach its resolver. Idempotent.
	void stop_resolver();

	IP();

public:
	// Appends every distinct valid address of the name; leaves the list empty on failure.
	virtual void _resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname,
											Type p_type) const = 0;
	virtual void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const = 0;
	// Every address of every interface, the last interface's last address first.
	virtual void get_local_addresses(Vector<IPAddress> *r_addresses) const;

	// Resolves on the calling thread, through the cache.
	IPAddress resolve_hostname(const String &p_hostname, Type p_type = TYPE_ANY);
	PackedStringArray resolve_hostname_addresses(const String &p_hostname, Type p_type = TYPE_ANY);

	// A request for the worker: its id, or RESOLVER_INVALID_ID when all slots
	// are taken. Ids stay taken until erased.
	ResolverID resolve_hostname_queue_item(const String &p_hostname, Type p_type = TYPE_ANY);
	ResolverStatus get_resolve_item_status(ResolverID p_id) const;
	IPAddress get_resolve_item_address(ResolverID p_id) const;
	Array get_resolve_item_addresses(ResolverID p_id) const;
	void erase_resolve_item(ResolverID p_id);

	// Forgets the name's results for every type, or everything for "".
	void clear_cache(const String &p_hostname = "");

	static IP *get_singleton() { return singleton; }
	static IP *create();
	// Installed by the platform layer before the core types are registered.
	static void set_create_func(IP *(*p_create)()) { _create = p_create; }
	static bool has_create_func() { return _create != nullptr; }

	~IP() override;
};

VARIANT_ENUM_CAST(IP::Type);
VARIANT_ENUM_CAST(IP::ResolverStatus);
