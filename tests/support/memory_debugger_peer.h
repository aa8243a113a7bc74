#pragma once

#include "core/debugger/remote_debugger_peer.h"

#include <string>
#include <vector>

// An editor connection kept in memory: what the engine sends is recorded, what
// the test queues in `incoming` is what the editor sent.
class MemoryDebuggerPeer : public RemoteDebuggerPeer {
public:
	bool connected = true;
	int capacity = 1000;
	std::vector<Array> sent;
	List<Array> incoming;

	bool is_peer_connected() override { return connected; }
	int get_max_message_size() const override { return 1 << 20; }
	bool has_pending_message() override { return !incoming.is_empty(); }
	Error queue_message(const Array &p_arr) override {
		if (int(sent.size()) >= capacity) {
			return ERR_OUT_OF_MEMORY;
		}
		sent.push_back(p_arr);
		return OK;
	}
	Array get_message() override {
		const Array message = incoming.front()->get();
		incoming.pop_front();
		return message;
	}
	void close_connection() override { connected = false; }
	void poll() override {}

	// The data of every message sent under p_name, in order.
	std::vector<Array> data_of(const char *p_name) const {
		std::vector<Array> found;
		for (const Array &message : sent) {
			if (String(message[0]) == p_name) {
				found.push_back(message[2]);
			}
		}
		return found;
	}
	std::vector<std::string> names() const {
		std::vector<std::string> found;
		for (const Array &message : sent) {
			found.push_back(String(message[0]).utf8().get_data());
		}
		return found;
	}
};
