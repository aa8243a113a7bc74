#include "drivers/wasapi/audio_driver_wasapi.h"

#include "core/config/engine.h"
#include "core/string/print_string.h"

Error AudioDriverWASAPI::init() {
	mix_rate = _get_configured_mix_rate();
	target_latency_ms = Engine::get_singleton()->get_audio_output_latency();
	exit_requested.clear();
	// Changes before now are moot: the endpoint about to open is the current default.
	default_changed_flag(false).clear();
	default_changed_flag(true).clear();

	Error err = init_output_device();
	ERR_FAIL_COND_V_MSG(err != OK, err, "WASAPI: init_output_device error.");

	thread.start(thread_func, this);
	return OK;
}

void AudioDriverWASAPI::start() {
	// The thread reads `active` while it mixes, so the switch happens under the lock.
	MutexLock lock(mutex);
	if (!output_device.client) {
		return;
	}
	if (output_device.client->Start() != S_OK) {
		ERR_PRINT("WASAPI: Start failed");
	} else {
		output_device.active = true;
	}
}

int AudioDriverWASAPI::get_mix_rate() const {
	MutexLock lock(mutex);
	return mix_rate;
}

AudioServer::SpeakerMode AudioDriverWASAPI::get_speaker_mode() const {
	MutexLock lock(mutex);
	switch (channels) {
		case 4:
			return AudioServer::SPEAKER_SURROUND_31;
		case 6:
			return AudioServer::SPEAKER_SURROUND_51;
		case 8:
			return AudioServer::SPEAKER_SURROUND_71;
		default:
			return AudioServer::SPEAKER_MODE_STEREO;
	}
}

float AudioDriverWASAPI::get_latency() {
	MutexLock lock(mutex);
	return latency;
}

void AudioDriverWASAPI::finish() {
	exit_requested.set();
	if (thread.is_started()) {
		thread.wait_to_finish();
	}
	finish_input_device();
	finish_output_device();
}

Vector<String> AudioDriverWASAPI::get_output_device_list() {
	return audio_device_get_list(false);
}

String AudioDriverWASAPI::get_output_device() {
	MutexLock lock(mutex);
	return output_device.device_name;
}

void AudioDriverWASAPI::set_output_device(const String &p_name) {
	MutexLock lock(mutex);
	output_device.pending_device_name = p_name;
}

Vector<String> AudioDriverWASAPI::get_input_device_list() {
	return audio_device_get_list(true);
}

String AudioDriverWASAPI::get_input_device() {
	MutexLock lock(mutex);
	return input_device.device_name;
}

void AudioDriverWASAPI::set_input_device(const String &p_name) {
	MutexLock lock(mutex);
	input_device.pending_device_name = p_name;
}

Error AudioDriverWASAPI::input_start() {
	// The thread reads and reopens the input endpoint under the lock.
	MutexLock lock(mutex);
	Error err = init_input_device();
	ERR_FAIL_COND_V_MSG(err != OK, err, "WASAPI: init_input_device error");
	input_device.client->Start();
	input_device.active = true;
	return OK;
}

Error AudioDriverWASAPI::input_stop() {
	MutexLock lock(mutex);
	if (input_device.active) {
		input_device.client->Stop();
		input_device.active = false;
	}
	return OK;
}

Error AudioDriverWASAPI::init_output_device(bool p_reinit) {
	Error err = audio_device_init(&output_device, false, p_reinit, false);
	if (err != OK) {
		audio_device_finish(&output_device);
		return err;
	}

	// The engine mixes stereo, 3.1, 5.1 or 7.1; an odd count gets the last two
	// channels of the next even one folded together.
	switch (output_device.channels) {
		case 1:
		case 3:
		case 5:
		case 7:
			channels = int(output_device.channels) + 1;
			break;
		case 2:
		case 4:
		case 6:
		case 8:
			channels = int(output_device.channels);
			break;
		default:
			WARN_PRINT("WASAPI: Unsupported number of channels: " + itos(output_device.channels));
			channels = 2;
			break;
	}

	mix_buffer.resize(int64_t(buffer_frames) * channels);
	input_position = 0;
	input_size = 0;

	print_verbose("WASAPI: detected " + itos(output_device.channels) + " channels");
	print_verbose("WASAPI: audio buffer frames: " + itos(buffer_frames) +
				  " calculated latency: " + itos(int64_t(buffer_frames) * 1000 / mix_rate) + "ms");
	return OK;
}

Error AudioDriverWASAPI::init_input_device(bool p_reinit) {
	if (input_device.active) {
		return ERR_ALREADY_IN_USE;
	}
	Error err = audio_device_init(&input_device, true, p_reinit, false);
	if (err != OK) {
		audio_device_finish(&input_device);
		return err;
	}

	UINT32 max_frames = 0;
	HRESULT hr = input_device.client->GetBufferSize(&max_frames);
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), ERR_CANT_OPEN);

	input_buffer.resize(int64_t(max_frames) * 8);
	input_position = 0;
	input_size = 0;
	return OK;
}

Error AudioDriverWASAPI::finish_output_device() {
	return audio_device_finish(&output_device);
}

Error AudioDriverWASAPI::finish_input_device() {
	return audio_device_finish(&input_device);
}
