#pragma once

// Internals of the host layer's audio engine, shared by its files: the
// endpoints, the streams opened on them, and the lock and condition that guard
// them and wake tests waiting for the driver. Every field is guarded by the
// engine's mutex; COM reference counts are atomic.

#include "winhost.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace winhost {

struct AudioPacket {
	std::vector<uint8_t> bytes;
	uint32_t frames = 0;
	uint32_t flags = 0;
};

struct AudioEndpoint {
	AudioDeviceSpec spec;
	bool present = true;
	std::vector<uint8_t> played;
	std::deque<AudioPacket> packets;
	int starts = 0;
	std::vector<AudioStreamInfo> streams;
};

struct AudioStream {
	std::shared_ptr<AudioEndpoint> endpoint;
	size_t info = 0; // Index in the endpoint's `streams`, once initialised.
	bool initialized = false;
	bool started = false;
	bool low_latency = false;
	uint32_t category = 0;
	uint32_t frame_bytes = 0;
	uint32_t rate = 0;
	uint32_t buffer_frames = 0;
	uint32_t period = 0;
	uint32_t padding = 0;
	std::deque<uint8_t> queued;
	std::vector<uint8_t> staging;
	uint32_t staged_frames = 0;
	bool packet_held = false;
};

struct AudioEngine {
	std::mutex mutex;
	std::condition_variable changed;
	std::vector<std::shared_ptr<AudioEndpoint>> endpoints;
	std::string default_render;
	std::string default_capture;
	std::vector<IMMNotificationClient *> clients;
	std::vector<std::weak_ptr<AudioStream>> streams;
};

// The engine; built on first use and never destroyed, so objects released
// during the process's exit can still reach it.
AudioEngine &audio_engine();

// The HRESULT a test injected for the call, or S_OK.
HRESULT audio_injected(const char *p_call);

// A mix format as the engine hands it out (CoTaskMemAlloc), plain or extensible.
WAVEFORMATEX *audio_make_format(uint16_t p_tag, bool p_extensible, uint16_t p_channels, uint32_t p_rate,
								uint16_t p_bits);
// A device's text (its id or name) as a task-allocated wide string.
LPWSTR audio_wide_copy(const std::string &p_text);

// Reference counting shared by the fake objects.
template <typename I>
class AudioObject : public I {
	std::atomic<ULONG> refs{1};

public:
	ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
	ULONG STDMETHODCALLTYPE Release() override {
		const ULONG left = --refs;
		if (left == 0) {
			delete this;
		}
		return left;
	}
	virtual ~AudioObject() = default;
};

// A new audio client over a fresh stream of the endpoint.
IUnknown *audio_make_client(const std::shared_ptr<AudioEndpoint> &p_endpoint);

} // namespace winhost
