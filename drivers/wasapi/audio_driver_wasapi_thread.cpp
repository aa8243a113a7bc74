#include "drivers/wasapi/audio_driver_wasapi.h"

#include "core/os/os.h"

#include <mmreg.h>

#include <cstring>

namespace audio_driver_wasapi_thread_local {

// Passes a closed endpoint waits before it is tried again; with the 1 ms rest
// of an idle pass, about a second.
constexpr int REINIT_PASSES = 1000;

// Shifts in 32-bit two's complement, whatever the sign.
int32_t shift_left(int32_t p_value, int p_bits) {
	return int32_t(uint32_t(p_value) << p_bits);
}

} // namespace audio_driver_wasapi_thread_local

namespace adwt = audio_driver_wasapi_thread_local;

void AudioDriverWASAPI::write_sample(WORD p_format_tag, int p_bits_per_sample, BYTE *p_buffer, int p_i,
									 int32_t p_sample) {
	if (p_format_tag == WAVE_FORMAT_PCM) {
		switch (p_bits_per_sample) {
			case 8:
				p_buffer[p_i] = BYTE((p_sample >> 24) + 128);
				break;
			case 16: {
				const int16_t word = int16_t(p_sample >> 16);
				memcpy(p_buffer + int64_t(p_i) * 2, &word, 2);
			} break;
			case 24:
				p_buffer[int64_t(p_i) * 3 + 0] = BYTE(p_sample >> 8);
				p_buffer[int64_t(p_i) * 3 + 1] = BYTE(p_sample >> 16);
				p_buffer[int64_t(p_i) * 3 + 2] = BYTE(p_sample >> 24);
				break;
			case 32:
				memcpy(p_buffer + int64_t(p_i) * 4, &p_sample, 4);
				break;
			default:
				break;
		}
	} else if (p_format_tag == WAVE_FORMAT_IEEE_FLOAT) {
		// 16-bit resolution: full scale of the mix maps to just under ±1.0.
		const float value = float(p_sample >> 16) / 32768.0f;
		memcpy(p_buffer + int64_t(p_i) * 4, &value, 4);
	} else {
		ERR_PRINT("WASAPI: Unknown format tag");
	}
}

int32_t AudioDriverWASAPI::read_sample(WORD p_format_tag, int p_bits_per_sample, const BYTE *p_buffer, int p_i) {
	if (p_format_tag == WAVE_FORMAT_PCM) {
		switch (p_bits_per_sample) {
			case 8:
				return adwt::shift_left(int32_t(p_buffer[p_i]) - 128, 24);
			case 16: {
				int16_t word;
				memcpy(&word, p_buffer + int64_t(p_i) * 2, 2);
				return adwt::shift_left(word, 16);
			}
			case 24: {
				const BYTE *bytes = p_buffer + int64_t(p_i) * 3;
				const uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16);
				return int32_t(value << 8);
			}
			case 32: {
				int32_t value;
				memcpy(&value, p_buffer + int64_t(p_i) * 4, 4);
				return value;
			}
			default:
				return 0;
		}
	}
	if (p_format_tag == WAVE_FORMAT_IEEE_FLOAT) {
		float value;
		memcpy(&value, p_buffer + int64_t(p_i) * 4, 4);
		// Kept within 16 bits, so a full-scale +1.0 stays positive instead of
		// wrapping to the most negative sample; NaN is silence.
		if (value != value) {
			return 0;
		}
		const int32_t scaled = CLAMP(double_to_int32(double(value) * 32768.0), int32_t(-32768), int32_t(32767));
		return adwt::shift_left(scaled, 16);
	}
	ERR_PRINT("WASAPI: Unknown format tag");
	return 0;
}

void AudioDriverWASAPI::thread_func(void *p_udata) {
	CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
	AudioDriverWASAPI *ad = static_cast<AudioDriverWASAPI *>(p_udata);
	ad->avail_frames = 0;
	ad->write_ofs = 0;
	while (!ad->exit_requested.is_set()) {
		if (ad->thread_pass()) {
			OS::get_singleton()->delay_usec(1000);
		}
	}
	CoUninitialize();
}

bool AudioDriverWASAPI::thread_pass() {
	if (avail_frames == 0) {
		MutexLock lock(mutex);
		if (output_device.active) {
			process_server_mix(buffer_frames, mix_buffer.ptrw());
		} else {
			mix_buffer.fill(0);
		}
		avail_frames = unsigned(buffer_frames);
		write_ofs = 0;
	}

	MutexLock lock(mutex);
	unsigned int written = 0;
	if (avail_frames > 0 && output_device.client) {
		written = write_output();
	}
	follow_device_changes(output_device, false);
	if (!output_device.client) {
		if (output_reinit_countdown < 1) {
			if (init_output_device(true) == OK) {
				start();
			} else {
				output_reinit_countdown = adwt::REINIT_PASSES;
			}
		} else {
			output_reinit_countdown--;
		}
		avail_frames = 0;
		write_ofs = 0;
	}

	unsigned int read = 0;
	if (input_device.active) {
		read = read_input();
		follow_device_changes(input_device, true);
		if (!input_device.client) {
			if (input_reinit_countdown < 1) {
				if (init_input_device(true) == OK) {
					input_start();
				} else {
					input_reinit_countdown = adwt::REINIT_PASSES;
				}
			} else {
				input_reinit_countdown--;
			}
		}
	}
	return written == 0 && read == 0;
}

unsigned int AudioDriverWASAPI::write_output() {
	UINT32 max_frames = 0;
	HRESULT hr = output_device.client->GetBufferSize(&max_frames);
	if (hr != S_OK) {
		ERR_PRINT("WASAPI: GetBufferSize error");
		// Assume the buffer the endpoint was opened with.
		max_frames = UINT32(buffer_frames);
	}
	UINT32 padding = 0;
	hr = output_device.client->GetCurrentPadding(&padding);
	if (hr == AUDCLNT_E_DEVICE_INVALIDATED) {
		WARN_PRINT("WASAPI: Current output_device invalidated, closing output_device");
		finish_output_device();
		return 0;
	}
	if (hr != S_OK) {
		ERR_PRINT("WASAPI: GetCurrentPadding error");
		return 0;
	}
	const UINT32 write_frames = MIN(max_frames - padding, UINT32(avail_frames));
	if (write_frames == 0) {
		return 0;
	}
	BYTE *buffer = nullptr;
	hr = output_device.render_client->GetBuffer(write_frames, &buffer);
	if (hr == AUDCLNT_E_DEVICE_INVALIDATED) {
		finish_output_device();
		avail_frames = 0;
		return 0;
	}
	if (hr != S_OK) {
		ERR_PRINT("WASAPI: Get buffer error");
		exit_requested.set();
		return 0;
	}
	write_frames_to(buffer, write_frames);
	if (output_device.render_client->ReleaseBuffer(write_frames, 0) != S_OK) {
		ERR_PRINT("WASAPI: Release buffer error");
	}
	avail_frames -= write_frames;
	return write_frames;
}

void AudioDriverWASAPI::write_frames_to(BYTE *p_buffer, unsigned int p_frames) {
	const WORD tag = output_device.format_tag;
	const int bits = output_device.bits_per_sample;
	const unsigned int engine = unsigned(channels);
	const unsigned int device = output_device.channels;
	const int32_t *mix = mix_buffer.ptr();
	if (engine == device) {
		for (unsigned int i = 0; i < p_frames * engine; i++) {
			write_sample(tag, bits, p_buffer, int(i), mix[write_ofs++]);
		}
		return;
	}
	for (unsigned int j = 0; j < p_frames; j++) {
		const unsigned int base = j * device;
		if (engine == device + 1) {
			// The last two channels of the mix fold into the endpoint's last one.
			for (unsigned int c = 0; c + 1 < device; c++) {
				write_sample(tag, bits, p_buffer, int(base + c), mix[write_ofs + c]);
			}
			const int64_t sum = int64_t(mix[write_ofs + device - 1]) + int64_t(mix[write_ofs + device]);
			write_sample(tag, bits, p_buffer, int(base + device - 1), int32_t(sum / 2));
		} else {
			for (unsigned int c = 0; c < MIN(engine, device); c++) {
				write_sample(tag, bits, p_buffer, int(base + c), mix[write_ofs + c]);
			}
			for (unsigned int c = engine; c < device; c++) {
				write_sample(tag, bits, p_buffer, int(base + c), 0);
			}
		}
		write_ofs += engine;
	}
}

unsigned int AudioDriverWASAPI::read_input() {
	const WORD tag = input_device.format_tag;
	const int bits = input_device.bits_per_sample;
	unsigned int read = 0;
	UINT32 packet_frames = 0;
	HRESULT hr = input_device.capture_client->GetNextPacketSize(&packet_frames);
	if (hr != S_OK) {
		return 0;
	}
	while (packet_frames != 0) {
		BYTE *data = nullptr;
		UINT32 frames = 0;
		DWORD flags = 0;
		hr = input_device.capture_client->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
		ERR_BREAK(hr != ((HRESULT)0L));
		for (UINT32 j = 0; j < frames; j++) {
			int32_t left = 0;
			int32_t right = 0;
			if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
				// Both stay silent.
			} else if (input_device.channels == 2) {
				left = read_sample(tag, bits, data, int(j * 2));
				right = read_sample(tag, bits, data, int(j * 2 + 1));
			} else if (input_device.channels == 1) {
				left = right = read_sample(tag, bits, data, int(j));
			} else {
				ERR_PRINT("WASAPI: unsupported channel count in microphone!");
			}
			input_buffer_write(left);
			input_buffer_write(right);
		}
		read += frames;
		hr = input_device.capture_client->ReleaseBuffer(frames);
		ERR_BREAK(hr != ((HRESULT)0L));
		hr = input_device.capture_client->GetNextPacketSize(&packet_frames);
		ERR_BREAK(hr != ((HRESULT)0L));
	}
	return read;
}

void AudioDriverWASAPI::follow_device_changes(AudioEndpointWASAPI &p_device, bool p_input) {
	AtomicFlag &default_changed = default_changed_flag(p_input);
	// The flag stays raised while another device is in use.
	if (p_device.device_name == "Default" && default_changed.is_set()) {
		audio_device_finish(&p_device);
		default_changed.clear();
	}
	if (p_device.device_name != p_device.pending_device_name) {
		p_device.device_name = p_device.pending_device_name;
		audio_device_finish(&p_device);
	}
}
