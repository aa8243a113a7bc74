#pragma once

// An audio server whose mix is known: every frame carries the same level on
// each channel (the levels repeat when the mix has more channels than levels).
// It stands in for the server's buses, which mix nothing yet. The levels are
// set before a driver starts mixing; the frame count may be read from any thread.

#include "servers/audio_server.h"

#include <atomic>
#include <vector>

class LevelAudioServer : public AudioServer {
	ZVCLASS(LevelAudioServer, AudioServer);

public:
	std::vector<float> levels = {0.5f, -0.25f};
	std::atomic<int64_t> frames_mixed{0};

	void mix_output(int p_frames, int p_channels, float *r_samples) override {
		for (int f = 0; f < p_frames; f++) {
			for (int c = 0; c < p_channels; c++) {
				r_samples[f * p_channels + c] = levels[size_t(c) % levels.size()];
			}
		}
		frames_mixed += p_frames;
	}
};
