#include "servers/audio_server.h"

#include "core/config/project_settings.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/variant.h"

namespace audio_server_local {

AudioDriverDummy dummy_driver;
AudioDriver *drivers[AudioDriverManager::MAX_DRIVERS] = {&dummy_driver};
int driver_count = 1;
AudioDriver *current_driver = nullptr;

} // namespace audio_server_local

using namespace audio_server_local;

namespace audio_server_local {

constexpr int DEFAULT_MIX_RATE = 44100;
// Engine samples carry 32 bits; a full-scale float maps to 1048575 × 2048.
constexpr float SAMPLE_SCALE = 1048575.0f;
constexpr int32_t SAMPLE_SHIFT_FACTOR = 2048;
// Floats rendered per step, so the mixing thread needs no heap buffer.
constexpr int MIX_CHUNK_SAMPLES = 512;

int channels_of(AudioServer::SpeakerMode p_mode) {
	return 2 * (int(p_mode) + 1);
}

} // namespace audio_server_local

void AudioDriver::process_server_mix(int p_frames, int32_t *p_buffer) {
	mix_frames += uint64_t(p_frames);
	mix_time_usec = OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
	const int channels = channels_of(get_speaker_mode());
	const int64_t total = int64_t(p_frames) * channels;
	AudioServer *server = AudioServer::get_singleton();
	if (!server) {
		for (int64_t i = 0; i < total; i++) {
			p_buffer[i] = 0;
		}
		return;
	}
	float chunk[MIX_CHUNK_SAMPLES];
	const int chunk_frames = MIX_CHUNK_SAMPLES / channels;
	for (int64_t done = 0; done < p_frames;) {
		const int frames = int(MIN(int64_t(chunk_frames), int64_t(p_frames) - done));
		server->mix_output(frames, channels, chunk);
		int32_t *out = p_buffer + done * channels;
		for (int i = 0; i < frames * channels; i++) {
			// NaN counts as silence.
			const float clamped = chunk[i] == chunk[i] ? CLAMP(chunk[i], -1.0f, 1.0f) : 0.0f;
			out[i] = double_to_int32(double(clamped) * SAMPLE_SCALE) * SAMPLE_SHIFT_FACTOR;
		}
		done += frames;
	}
}

void AudioDriver::input_buffer_write(int32_t p_sample) {
	if (int64_t(input_position) >= input_buffer.size()) {
		WARN_PRINT("input_buffer_write: Invalid input_position=" + itos(input_position) +
				   " input_buffer.size()=" + itos(input_buffer.size()));
		return;
	}
	input_buffer.write[input_position++] = p_sample;
	if (int64_t(input_position) >= input_buffer.size()) {
		input_position = 0;
	}
	if (int64_t(input_size) < input_buffer.size()) {
		input_size++;
	}
}

int AudioDriver::_get_configured_mix_rate() {
	const String setting = "audio/driver/mix_rate";
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(setting)) {
		return DEFAULT_MIX_RATE;
	}
	const int mix_rate = int(settings->get_setting_with_override(setting));
	if (mix_rate < 1) {
		WARN_PRINT(
				vformat("Invalid mix rate of %d, consider reassigning setting '%s'. \nDefaulting mix rate to value %d.",
						mix_rate, setting, DEFAULT_MIX_RATE));
		return DEFAULT_MIX_RATE;
	}
	return mix_rate;
}

Vector<String> AudioDriver::get_output_device_list() {
	Vector<String> list;
	list.push_back("Default");
	return list;
}

String AudioDriver::get_output_device() {
	return "Default";
}

Vector<String> AudioDriver::get_input_device_list() {
	return get_output_device_list();
}

String AudioDriver::get_input_device() {
	return "Default";
}

AudioDriverDummy *AudioDriverDummy::get_dummy_singleton() {
	return &dummy_driver;
}

void AudioDriverDummy::mix_audio(int p_frames, int32_t *r_buffer) {
	ERR_FAIL_COND(!active.is_set());
	const int channels = channels_of(speaker_mode);
	for (int done = 0; done < p_frames;) {
		const int frames = MIN(BUFFER_FRAMES, p_frames - done);
		lock();
		process_server_mix(frames, r_buffer + int64_t(done) * channels);
		unlock();
		done += frames;
	}
}

void AudioDriverManager::add_driver(AudioDriver *p_driver) {
	ERR_FAIL_COND(driver_count >= MAX_DRIVERS);
	drivers[driver_count] = drivers[driver_count - 1];
	drivers[driver_count - 1] = p_driver;
	driver_count++;
}

int AudioDriverManager::get_driver_count() {
	return driver_count;
}

AudioDriver *AudioDriverManager::get_driver(int p_index) {
	ERR_FAIL_INDEX_V(p_index, driver_count, nullptr);
	return drivers[p_index];
}

AudioDriver *AudioDriverManager::get_current_driver() {
	return current_driver;
}

void AudioDriverManager::initialize(int p_driver) {
	const int chosen = p_driver < 0 ? 0 : p_driver;
	if (chosen < driver_count && drivers[chosen]->init() == OK) {
		current_driver = drivers[chosen];
		return;
	}
	// The others in order; the dummy driver, always last, only once all failed.
	for (int i = 0; i < driver_count - 1; i++) {
		if (i != chosen && drivers[i]->init() == OK) {
			current_driver = drivers[i];
			return;
		}
	}
	ERR_PRINT("All audio drivers failed, falling back to the dummy driver.");
	dummy_driver.init();
	current_driver = &dummy_driver;
}

void AudioDriverManager::remove_driver(AudioDriver *p_driver) {
	for (int i = 0; i < driver_count - 1; i++) {
		if (drivers[i] != p_driver) {
			continue;
		}
		for (int j = i; j < driver_count - 1; j++) {
			drivers[j] = drivers[j + 1];
		}
		driver_count--;
		if (current_driver == p_driver) {
			current_driver = nullptr;
		}
		return;
	}
}

void AudioDriverManager::reset() {
	drivers[0] = &dummy_driver;
	driver_count = 1;
	current_driver = nullptr;
}

AudioServer *AudioServer::singleton = nullptr;

void AudioServer::init() {
	if (AudioDriverManager::get_current_driver()) {
		AudioDriverManager::get_current_driver()->start();
	}
}

void AudioServer::finish() {
	if (AudioDriverManager::get_current_driver()) {
		AudioDriverManager::get_current_driver()->finish();
	}
}

void AudioServer::mix_output(int p_frames, int p_channels, float *r_samples) {
	for (int i = 0; i < p_frames * p_channels; i++) {
		r_samples[i] = 0.0f;
	}
}

AudioServer::AudioServer() {
	singleton = this;
}

AudioServer::~AudioServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
