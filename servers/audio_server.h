#pragma once

// Audio output: the drivers that feed the sound device, the manager that picks
// one at start-up (falling back through the list to the dummy driver, which is
// always registered last) and the AudioServer that the frame updates. Drivers
// are registered at start-up on the main thread and never removed.

#include "core/error/error_list.h"
#include "core/object/object.h"
#include "core/string/ustring.h"
#include "core/templates/safe_refcount.h"
#include "core/templates/vector.h"

class AudioServer : public Object {
	ZVCLASS(AudioServer, Object);

	static AudioServer *singleton;
	uint64_t updates = 0;

public:
	enum SpeakerMode {
		SPEAKER_MODE_STEREO,
		SPEAKER_SURROUND_31,
		SPEAKER_SURROUND_51,
		SPEAKER_SURROUND_71,
	};

	static AudioServer *get_singleton() { return singleton; }

	void init();
	// Once a frame, on the main thread.
	void update() { updates++; }
	void finish();
	uint64_t get_update_count() const { return updates; }

	// Renders the next p_frames frames of the output mix into r_samples, p_channels
	// samples a frame, each nominally in -1..1. Called by the driver's mixing
	// thread under the driver lock. Without buses the output is silence.
	virtual void mix_output(int p_frames, int p_channels, float *r_samples);

	AudioServer();
	~AudioServer() override;
};

class AudioDriver {
	uint64_t mix_frames = 0;
	uint64_t mix_time_usec = 0;

protected:
	// The capture ring: samples the input device delivered, left and right
	// interleaved, written at `input_position` and wrapping to the start.
	Vector<int32_t> input_buffer;
	unsigned int input_position = 0;
	unsigned int input_size = 0;

	// Fills p_frames frames of p_buffer with the next part of the server's mix,
	// frame-interleaved with the channel count of `get_speaker_mode`.
	void process_server_mix(int p_frames, int32_t *p_buffer);
	// Appends one captured sample to the ring.
	void input_buffer_write(int32_t p_sample);
	// The project's output rate (`audio/driver/mix_rate`), 44100 when unusable.
	int _get_configured_mix_rate();

public:
	virtual const char *get_name() const = 0;
	virtual Error init() = 0;
	virtual void start() = 0;
	virtual int get_mix_rate() const = 0;
	virtual int get_input_mix_rate() const { return get_mix_rate(); }
	virtual AudioServer::SpeakerMode get_speaker_mode() const = 0;
	// Output latency in seconds.
	virtual float get_latency() { return 0.0f; }
	// Excludes the driver's mixing while held.
	virtual void lock() = 0;
	virtual void unlock() = 0;
	virtual void finish() = 0;
	virtual Vector<String> get_output_device_list();
	virtual String get_output_device();
	virtual void set_output_device(const String &) {}
	virtual Error input_start() { return FAILED; }
	virtual Error input_stop() { return FAILED; }
	virtual Vector<String> get_input_device_list();
	virtual String get_input_device();
	virtual void set_input_device(const String &) {}

	// Frames mixed so far, and when the last mix began (engine ticks in microseconds).
	uint64_t get_mix_frames() const { return mix_frames; }
	uint64_t get_mix_time_usec() const { return mix_time_usec; }
	const Vector<int32_t> &get_input_buffer() const { return input_buffer; }
	unsigned int get_input_position() const { return input_position; }
	unsigned int get_input_size() const { return input_size; }

	virtual ~AudioDriver() = default;
};

// A driver without a device: it plays nothing. While a movie is recorded the
// movie writer sets its mix rate and speaker mode and pulls each frame's audio
// through `mix_audio` on the main thread.
class AudioDriverDummy : public AudioDriver {
	// Frames mixed per step of `mix_audio`.
	static constexpr int BUFFER_FRAMES = 4096;

	int mix_rate = 44100;
	AudioServer::SpeakerMode speaker_mode = AudioServer::SPEAKER_MODE_STEREO;
	AtomicFlag active;

public:
	// The instance the manager always keeps last in its list.
	static AudioDriverDummy *get_dummy_singleton();

	const char *get_name() const override { return "Dummy"; }
	Error init() override { return OK; }
	void start() override { active.set(); }
	void finish() override { active.clear(); }
	int get_mix_rate() const override { return mix_rate; }
	void set_mix_rate(int p_rate) { mix_rate = p_rate; }
	AudioServer::SpeakerMode get_speaker_mode() const override { return speaker_mode; }
	void set_speaker_mode(AudioServer::SpeakerMode p_mode) { speaker_mode = p_mode; }
	void lock() override {}
	void unlock() override {}
	// Mixes the next p_frames frames of the server's output into r_buffer, in
	// steps of at most BUFFER_FRAMES frames; refused before `start`.
	void mix_audio(int p_frames, int32_t *r_buffer);
};

class AudioDriverManager {
public:
	static constexpr int MAX_DRIVERS = 10;
	// Adds p_driver before the dummy driver (not owned).
	static void add_driver(AudioDriver *p_driver);
	// Takes p_driver out of the list, as its owner goes away before the manager.
	static void remove_driver(AudioDriver *p_driver);
	static int get_driver_count();
	static AudioDriver *get_driver(int p_index);
	// The driver set-up chose, or null before `initialize`.
	static AudioDriver *get_current_driver();
	// Starts the driver at p_driver (-1: the first), else the others in order.
	static void initialize(int p_driver);
	// Back to the dummy driver alone (test programs register their own drivers).
	static void reset();
};
