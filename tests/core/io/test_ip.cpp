#include "core/io/ip.h"

#include "core/os/memory.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace test_ip_local {

// A resolver whose names and interfaces the test sets, counting the lookups it
// answers. While `gate_closed` is set a lookup waits until the test opens it.
class ScriptedIP : public IP {
public:
	std::map<std::string, Vector<IPAddress>> names;
	HashMap<String, Interface_Info> interfaces;
	mutable std::atomic<int> lookups{0};
	mutable std::mutex gate_mutex;
	mutable std::condition_variable gate_changed;
	bool gate_closed = false;
	mutable bool lookup_waiting = false;

	void _resolve_hostname_blocking(Vector<IPAddress> &r_addresses, const String &p_hostname,
									Type p_type) const override {
		std::unique_lock<std::mutex> lock(gate_mutex);
		lookup_waiting = true;
		gate_changed.notify_all();
		gate_changed.wait(lock, [this] { return !gate_closed; });
		lookup_waiting = false;
		lookups++;
		const auto found = names.find(std::string(p_hostname.utf8().get_data()) + "/" + std::to_string(p_type));
		if (found != names.end()) {
			r_addresses = found->second;
		}
	}
	void get_local_interfaces(HashMap<String, Interface_Info> *r_interfaces) const override {
		*r_interfaces = interfaces;
	}

	void set_gate(bool p_closed) {
		std::lock_guard<std::mutex> lock(gate_mutex);
		gate_closed = p_closed;
		gate_changed.notify_all();
	}
	void wait_for_waiting_lookup() {
		std::unique_lock<std::mutex> lock(gate_mutex);
		gate_changed.wait_for(lock, std::chrono::seconds(5), [this] { return lookup_waiting; });
	}

	ScriptedIP() {
		names["example/3"] = {IPAddress("10.0.0.1"), IPAddress("::5")};
		names["example/1"] = {IPAddress("10.0.0.1")};
	}
	~ScriptedIP() override { stop_resolver(); }
};

// Waits (bounded) until the request has left RESOLVER_STATUS_WAITING.
IP::ResolverStatus wait_resolved(IP *p_ip, IP::ResolverID p_id) {
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	IP::ResolverStatus status = p_ip->get_resolve_item_status(p_id);
	while (status == IP::RESOLVER_STATUS_WAITING && std::chrono::steady_clock::now() < deadline) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
		status = p_ip->get_resolve_item_status(p_id);
	}
	return status;
}

class IPResolverConcurrency : public testing::Test {
protected:
	ScriptedIP *ip = memnew(ScriptedIP);
	void TearDown() override { memdelete(ip); }
};

TEST_F(IPResolverConcurrency, QueuedRequestsResolveOnTheWorkerAndFillTheCache) {
	const IP::ResolverID id = ip->resolve_hostname_queue_item("example");
	ASSERT_EQ(id, 0);
	EXPECT_EQ(wait_resolved(ip, id), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(String(ip->get_resolve_item_address(id)), String("10.0.0.1"));
	const Array all = ip->get_resolve_item_addresses(id);
	ASSERT_EQ(all.size(), 2);
	EXPECT_EQ(String(all[1]), String("0:0:0:0:0:0:0:5"));

	// A cached name is answered at once, without another lookup, and still takes a slot.
	const IP::ResolverID cached = ip->resolve_hostname_queue_item("example");
	EXPECT_EQ(cached, 1);
	EXPECT_EQ(ip->get_resolve_item_status(cached), IP::RESOLVER_STATUS_DONE);
	EXPECT_EQ(ip->lookups.load(), 1);
	EXPECT_EQ(String(ip->resolve_hostname("example")), String("10.0.0.1"));
	EXPECT_EQ(ip->lookups.load(), 1);
}

TEST_F(IPResolverConcurrency, AFailedNameIsAnErrorAndNotCached) {
	ErrorCapture capture;
	const IP::ResolverID id = ip->resolve_hostname_queue_item("nowhere");
	EXPECT_EQ(wait_resolved(ip, id), IP::RESOLVER_STATUS_ERROR);
	EXPECT_FALSE(ip->get_resolve_item_address(id).is_valid());
	EXPECT_TRUE(ip->get_resolve_item_addresses(id).is_empty());
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{"Resolve of 'nowhere' didn't complete yet.",
																	"Resolve of 'nowhere' didn't complete yet."}));
	EXPECT_EQ(String(ip->resolve_hostname("nowhere")), String());
	EXPECT_EQ(ip->lookups.load(), 2) << "failures are looked up again";
}

TEST_F(IPResolverConcurrency, CacheIsKeyedByTypeAndClearedPerName) {
	ip->resolve_hostname_addresses("example", IP::TYPE_IPV4);
	ip->resolve_hostname_addresses("example", IP::TYPE_ANY);
	EXPECT_EQ(ip->lookups.load(), 2);
	ip->resolve_hostname_addresses("example", IP::TYPE_IPV4);
	EXPECT_EQ(ip->lookups.load(), 2);
	ip->clear_cache("example");
	ip->resolve_hostname_addresses("example", IP::TYPE_IPV4);
	ip->resolve_hostname_addresses("example", IP::TYPE_ANY);
	EXPECT_EQ(ip->lookups.load(), 4);
	ip->clear_cache();
	ip->resolve_hostname_addresses("example", IP::TYPE_ANY);
	EXPECT_EQ(ip->lookups.load(), 5);
}

TEST_F(IPResolverConcurrency, SlotsRunOutAndAreReusedLowestFirst) {
	ip->resolve_hostname_addresses("example");
	for (int i = 0; i < IP::RESOLVER_MAX_QUERIES; i++) {
		ASSERT_EQ(ip->resolve_hostname_queue_item("example"), i);
	}
	{
		ErrorCapture capture;
		EXPECT_EQ(ip->resolve_hostname_queue_item("example"), IP::RESOLVER_INVALID_ID);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Out of resolver queries"});
	}
	ip->erase_resolve_item(200);
	ip->erase_resolve_item(17);
	EXPECT_EQ(ip->resolve_hostname_queue_item("example"), 17);
}

TEST_F(IPResolverConcurrency, BadIdsAndFreeSlotsAreReported) {
	for (const int id : {-1, 256}) {
		ErrorCapture capture;
		EXPECT_EQ(ip->get_resolve_item_status(id), IP::RESOLVER_STATUS_NONE);
		EXPECT_FALSE(ip->get_resolve_item_address(id).is_valid());
		EXPECT_TRUE(ip->get_resolve_item_addresses(id).is_empty());
		ip->erase_resolve_item(id);
		const std::string expected = "Too many concurrent DNS resolver queries (" + std::to_string(id) +
									 ", but should be 256 at most). Try performing less network requests at once.";
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(4, expected));
	}
	ErrorCapture capture;
	EXPECT_EQ(ip->get_resolve_item_status(3), IP::RESOLVER_STATUS_NONE);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{"Condition status == IP::RESOLVER_STATUS_NONE"});
}

TEST_F(IPResolverConcurrency, RequestErasedWhileResolvingDropsItsAnswer) {
	ip->set_gate(true);
	const IP::ResolverID id = ip->resolve_hostname_queue_item("example");
	ip->wait_for_waiting_lookup();
	ip->erase_resolve_item(id);
	// The slot is taken again for another name while the old lookup still runs.
	const IP::ResolverID again = ip->resolve_hostname_queue_item("nowhere");
	EXPECT_EQ(again, id);
	ip->set_gate(false);
	EXPECT_EQ(wait_resolved(ip, again), IP::RESOLVER_STATUS_ERROR) << "the new name's own answer";
	const int before = ip->lookups.load();
	ip->resolve_hostname_addresses("example");
	EXPECT_EQ(ip->lookups.load(), before + 1) << "the dropped answer did not enter the cache";
}

TEST_F(IPResolverConcurrency, LocalAddressesListTheWalkInReverse) {
	IP::Interface_Info first;
	first.name = "eth0";
	first.name_friendly = "Wired";
	first.index = "2";
	first.ip_addresses = {IPAddress("10.0.0.1"), IPAddress("10.0.0.2")};
	IP::Interface_Info second = first;
	second.name = "lo";
	second.index = "1";
	second.ip_addresses = {IPAddress("127.0.0.1"), IPAddress("::1")};
	ip->interfaces.insert("eth0", first);
	ip->interfaces.insert("lo", second);

	Vector<IPAddress> addresses;
	ip->get_local_addresses(&addresses);
	ASSERT_EQ(addresses.size(), 4);
	EXPECT_EQ(String(addresses[0]), String("0:0:0:0:0:0:0:1"));
	EXPECT_EQ(String(addresses[3]), String("10.0.0.1"));

	const Array records = ip->call("get_local_interfaces");
	ASSERT_EQ(records.size(), 2);
	const Dictionary last = records[0];
	EXPECT_EQ(String(last["name"]), String("lo"));
	EXPECT_EQ(String(last["index"]), String("1"));
	EXPECT_EQ(String(Array(last["addresses"])[0]), String("0:0:0:0:0:0:0:1"));
}

} // namespace test_ip_local
