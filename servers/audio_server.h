#pragma once

// Audio output: the drivers that feed the sound device, the manager that picks
// one at start-up (falling back through the list to the dummy driver, which is
// always registered last) and the AudioServer that the frame updates. Drivers
// are registered at start-up on the main thread and never removed.

#include "core/error/error_list.h"
#include "core/object/object.h"

class AudioDriver {
public:
	virtual const char *get_name() const = 0;
	virtual Error init() = 0;
	virtual void start() = 0;
	virtual void finish() = 0;
	virtual int get_mix_rate() const = 0;
	virtual ~AudioDriver() = default;
};

// A driver without a device: it accepts every call and plays nothing.
class AudioDriverDummy : public AudioDriver {
	int mix_rate = 44100;

public:
	const char *get_name() const override { return "Dummy"; }
	Error init() override { return OK; }
	void start() override {}
	void finish() override {}
	int get_mix_rate() const override { return mix_rate; }
};

class AudioDriverManager {
public:
	static constexpr int MAX_DRIVERS = 10;
	// Adds p_driver before the dummy driver (not owned).
	static void add_driver(AudioDriver *p_driver);
	static int get_driver_count();
	static AudioDriver *get_driver(int p_index);
	// The driver set-up chose, or null before `initialize`.
	static AudioDriver *get_current_driver();
	// Starts the driver at p_driver (-1: the first), else the others in order.
	static void initialize(int p_driver);
	// Back to the dummy driver alone (test programs register their own drivers).
	static void reset();
};

class AudioServer : public Object {
	ZVCLASS(AudioServer, Object);

	static AudioServer *singleton;
	uint64_t updates = 0;

public:
	static AudioServer *get_singleton() { return singleton; }

	void init();
	// Once a frame, on the main thread.
	void update() { updates++; }
	void finish();
	uint64_t get_update_count() const { return updates; }

	AudioServer();
	~AudioServer() override;
};
