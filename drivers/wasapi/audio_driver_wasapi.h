#pragma once

// The audio driver on Windows: plays the audio server's mix through the shared
// audio engine (WASAPI) and, while capture is on, records the input endpoint
// into the driver's input ring. The endpoint's own mix format is accepted and
// the driver converts to it; output tries the low-latency client first.
//
// Threads: the main thread calls init, start, finish, the device getters and
// setters and the input switch; the driver's own thread mixes, writes and reads
// the endpoint buffers and reopens lost or changed endpoints; the system's
// notification thread only raises the default-device flags. The recursive
// `mutex` guards both endpoint records and the mix buffer: the thread holds it
// while it mixes and during its device phase, the audio server takes it through
// lock and unlock, and the input switch and the queries of what a reopened
// endpoint may change (mix rate, speaker mode, latency) take it too.

#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "core/templates/safe_refcount.h"
#include "servers/audio_server.h"

#include <audioclient.h>
#include <mmdeviceapi.h>

class AudioDriverWASAPI : public AudioDriver {
public:
	// The state of one endpoint: its stream, its format and the device chosen.
	struct AudioEndpointWASAPI {
		IAudioClient *client = nullptr;
		IAudioRenderClient *render_client = nullptr;
		IAudioCaptureClient *capture_client = nullptr;
		bool active = false;

		WORD format_tag = 0;
		WORD bits_per_sample = 0;
		unsigned int channels = 0;
		unsigned int frame_size = 0;

		String device_name = "Default";
		String pending_device_name = "Default";
	};

private:
	AudioEndpointWASAPI input_device;
	AudioEndpointWASAPI output_device;

	Mutex mutex;
	Thread thread;

	Vector<int32_t> mix_buffer;

	int channels = 0;
	int mix_rate = 0;
	int buffer_frames = 0;
	int target_latency_ms = 0;
	float latency = 0.0f;
	bool use_audio_client_3 = false;
	AtomicFlag exit_requested;

	// Frames of the mix not yet written, and the next sample of `mix_buffer` to
	// write; only the thread touches them.
	unsigned int avail_frames = 0;
	unsigned int write_ofs = 0;
	// Passes left before a closed endpoint is tried again.
	int output_reinit_countdown = 0;
	int input_reinit_countdown = 0;

	static void thread_func(void *p_udata);
	// One pass of the thread; true when it moved no frames either way.
	bool thread_pass();
	// The output half of a pass under the lock; answers the frames written.
	unsigned int write_output();
	// Converts p_frames frames of the mix into the endpoint's channels and encoding.
	void write_frames_to(BYTE *p_buffer, unsigned int p_frames);
	// The capture half of a pass under the lock; answers the frames read.
	unsigned int read_input();
	// Closes an endpoint whose device changed: the system default while "Default"
	// is chosen, or the device a script asked for.
	void follow_device_changes(AudioEndpointWASAPI &p_device, bool p_input);

	// The default-device flag of the output or the input, raised by the system's notification thread.
	static AtomicFlag &default_changed_flag(bool p_input);
	// The active endpoint named p_name, else the default one; fails only when
	// the endpoints cannot be listed.
	static Error find_device(IMMDeviceEnumerator *p_enumerator, EDataFlow p_flow, const String &p_name,
							 IMMDevice **r_device, HRESULT &r_hr);
	Error audio_device_init(AudioEndpointWASAPI *p_device, bool p_input, bool p_reinit, bool p_no_audio_client_3);
	Error audio_device_open_stream(AudioEndpointWASAPI *p_device, IMMDevice *p_mm_device, bool p_input, bool p_reinit,
								   bool p_no_audio_client_3);
	Error init_low_latency(AudioEndpointWASAPI *p_device, WAVEFORMATEX *p_format, bool p_input, bool p_reinit);
	Error init_classic(AudioEndpointWASAPI *p_device, WAVEFORMATEX *p_format, bool p_input, bool p_reinit);
	Error get_stream_service(AudioEndpointWASAPI *p_device, bool p_input);
	Error audio_device_finish(AudioEndpointWASAPI *p_device);
	Error init_output_device(bool p_reinit = false);
	Error init_input_device(bool p_reinit = false);
	Error finish_output_device();
	Error finish_input_device();
	Vector<String> audio_device_get_list(bool p_input);

public:
	// Conversion between the engine's 32-bit samples and an endpoint's encoding:
	// p_format_tag is WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT, p_i the sample
	// index in the endpoint buffer.
	static void write_sample(WORD p_format_tag, int p_bits_per_sample, BYTE *p_buffer, int p_i, int32_t p_sample);
	static int32_t read_sample(WORD p_format_tag, int p_bits_per_sample, const BYTE *p_buffer, int p_i);
	// The low-latency period for a target in frames: the nearer multiple of the
	// fundamental period (the lower on a tie), kept within the engine's limits.
	static UINT32 choose_period(UINT32 p_target_frames, UINT32 p_fundamental, UINT32 p_min, UINT32 p_max);

	const char *get_name() const override { return "WASAPI"; }
	Error init() override;
	void start() override;
	int get_mix_rate() const override;
	AudioServer::SpeakerMode get_speaker_mode() const override;
	float get_latency() override;
	void lock() override { mutex.lock(); }
	void unlock() override { mutex.unlock(); }
	void finish() override;

	Vector<String> get_output_device_list() override;
	String get_output_device() override;
	void set_output_device(const String &p_name) override;

	Error input_start() override;
	Error input_stop() override;
	Vector<String> get_input_device_list() override;
	String get_input_device() override;
	void set_input_device(const String &p_name) override;

	AudioDriverWASAPI() = default;
};
