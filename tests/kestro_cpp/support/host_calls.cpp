#include "tests/kestro_cpp/support/host_calls.h"

#include <chrono>
#include <thread>

namespace fake_host {

EmittedSignal wait_for_signal(const std::string &p_signal, std::vector<EmittedSignal> *r_before) {
	for (int i = 0; i < 2000; i++) {
		flush_deferred();
		for (const EmittedSignal &signal : take_signals()) {
			if (signal.name == p_signal) {
				return signal;
			}
			if (r_before != nullptr) {
				r_before->push_back(signal);
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return {0, "(no " + p_signal + ")", Array()};
}

std::vector<uint8_t> texture_bytes(const Variant &p_texture) {
	const HostTexture *texture = static_cast<HostTexture *>(p_texture.operator Object *());
	return texture == nullptr ? std::vector<uint8_t>() : texture->bytes;
}

std::vector<std::string> signal_names(const std::vector<EmittedSignal> &p_signals) {
	std::vector<std::string> names;
	for (const EmittedSignal &signal : p_signals) {
		names.push_back(signal.name);
		if (signal.name == "msg_notified") {
			names.back() += ": " + std::string(String(signal.args[0]).utf8().get_data());
		}
	}
	return names;
}

} // namespace fake_host
