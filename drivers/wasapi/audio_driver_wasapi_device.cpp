#include "drivers/wasapi/audio_driver_wasapi.h"

#include "core/string/print_string.h"
#include "core/variant/variant.h"
#include "platform/windows/windows_utils.h"

#include <functiondiscoverykeys_devpkey.h>
#include <ksmedia.h>
#include <mmreg.h>

// The records the audio engine and the driver exchange.
static_assert(sizeof(AudioClientProperties) == 16);
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

namespace audio_driver_wasapi_device_local {

// Holds one COM reference and releases it when the scope ends.
template <typename T>
class ComRef {
	T *pointer = nullptr;

public:
	T *operator->() const { return pointer; }
	T *get() const { return pointer; }
	void **out() { return reinterpret_cast<void **>(&pointer); }
	T **out_typed() { return &pointer; }
	ComRef() = default;
	ComRef(const ComRef &) = delete;
	ComRef &operator=(const ComRef &) = delete;
	~ComRef() {
		if (pointer) {
			pointer->Release();
		}
	}
};

// Frees a format the audio engine allocated when the scope ends.
class FormatRef {
public:
	WAVEFORMATEX *format = nullptr;
	void reset(WAVEFORMATEX *p_format) {
		CoTaskMemFree(format);
		format = p_format;
	}
	FormatRef() = default;
	FormatRef(const FormatRef &) = delete;
	FormatRef &operator=(const FormatRef &) = delete;
	~FormatRef() { CoTaskMemFree(format); }
};

String hresult_hex(HRESULT p_hr) {
	return String::num_uint64(uint32_t(p_hr), 16);
}

// Reads the friendly name of a device. On failure r_step names the failing
// step for the caller's report.
HRESULT read_friendly_name(IMMDevice *p_device, String &r_name, const char *&r_step) {
	ComRef<IPropertyStore> props;
	HRESULT hr = p_device->OpenPropertyStore(STGM_READ, props.out_typed());
	if (hr != S_OK) {
		r_step = "Cannot open property store.";
		return hr;
	}
	PROPVARIANT value;
	PropVariantInit(&value);
	hr = props->GetValue(PKEY_Device_FriendlyName, &value);
	if (hr != S_OK) {
		r_step = "Cannot get value.";
		return hr;
	}
	r_name = WindowsUtils::from_wide(value.pwszVal);
	PropVariantClear(&value);
	return S_OK;
}

void print_format(const WAVEFORMATEX *p_format, const char *p_prefix) {
	const String prefix = String("WASAPI: ") + p_prefix;
	print_verbose(prefix + "wFormatTag = " + itos(p_format->wFormatTag));
	print_verbose(prefix + "nChannels = " + itos(p_format->nChannels));
	print_verbose(prefix + "nSamplesPerSec = " + itos(p_format->nSamplesPerSec));
	print_verbose(prefix + "nAvgBytesPerSec = " + itos(p_format->nAvgBytesPerSec));
	print_verbose(prefix + "nBlockAlign = " + itos(p_format->nBlockAlign));
	print_verbose(prefix + "wBitsPerSample = " + itos(p_format->wBitsPerSample));
	print_verbose(prefix + "cbSize = " + itos(p_format->cbSize));
}

// The sample encoding of a format, resolving the extensible tag by its
// sub-format; 0 for anything but integer PCM and float.
WORD resolve_format_tag(const WAVEFORMATEX *p_format) {
	WORD tag = p_format->wFormatTag;
	if (tag == WAVE_FORMAT_EXTENSIBLE) {
		WAVEFORMATEXTENSIBLE extensible;
		memcpy(&extensible, p_format, sizeof(extensible));
		if (IsEqualGUID(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_PCM)) {
			tag = WAVE_FORMAT_PCM;
		} else if (IsEqualGUID(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)) {
			tag = WAVE_FORMAT_IEEE_FLOAT;
		} else {
			return 0;
		}
	}
	return (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) ? tag : 0;
}

// Hears of endpoint changes on a thread of the system and only raises the
// flags the driver's thread reads. One static instance exists; it stays
// registered with the last enumerator it was moved to until the process ends.
class CMMNotificationClient : public IMMNotificationClient {
	uint32_t ref = 1;
	IMMDeviceEnumerator *enumerator = nullptr;
	// Serialises moves between enumerators, which the output and the input may ask for.
	Mutex move_mutex;

public:
	AtomicFlag default_output_changed;
	AtomicFlag default_input_changed;

	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
		if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IMMNotificationClient)) {
			AddRef();
			*ppvObject = static_cast<IMMNotificationClient *>(this);
			return S_OK;
		}
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return __atomic_add_fetch(&ref, 1, __ATOMIC_ACQ_REL); }
	ULONG STDMETHODCALLTYPE Release() override {
		const ULONG count = __atomic_sub_fetch(&ref, 1, __ATOMIC_ACQ_REL);
		if (count == 0) {
			delete this;
		}
		return count;
	}
	HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
	HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
	HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override { return S_OK; }
	HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override {
		if (role != eConsole) {
			return S_OK;
		}
		if (flow == eRender) {
			default_output_changed.set();
		} else if (flow == eCapture) {
			default_input_changed.set();
		}
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

	// Unregisters from the enumerator held so far and registers with p_enumerator.
	void move_to(IMMDeviceEnumerator *p_enumerator) {
		MutexLock lock(move_mutex);
		if (enumerator) {
			enumerator->UnregisterEndpointNotificationCallback(this);
			enumerator->Release();
			enumerator = nullptr;
		}
		if (p_enumerator->RegisterEndpointNotificationCallback(this) == S_OK) {
			p_enumerator->AddRef();
			enumerator = p_enumerator;
		} else {
			ERR_PRINT("WASAPI: RegisterEndpointNotificationCallback error");
		}
	}

	CMMNotificationClient() = default;
	CMMNotificationClient(const CMMNotificationClient &) = delete;
	CMMNotificationClient &operator=(const CMMNotificationClient &) = delete;
	virtual ~CMMNotificationClient() {
		if (enumerator) {
			enumerator->Release();
		}
	}
};

CMMNotificationClient notification_client;

} // namespace audio_driver_wasapi_device_local

namespace adwd = audio_driver_wasapi_device_local;

AtomicFlag &AudioDriverWASAPI::default_changed_flag(bool p_input) {
	return p_input ? adwd::notification_client.default_input_changed : adwd::notification_client.default_output_changed;
}

Error AudioDriverWASAPI::find_device(IMMDeviceEnumerator *p_enumerator, EDataFlow p_flow, const String &p_name,
									 IMMDevice **r_device, HRESULT &r_hr) {
	adwd::ComRef<IMMDeviceCollection> devices;
	r_hr = p_enumerator->EnumAudioEndpoints(p_flow, DEVICE_STATE_ACTIVE, devices.out_typed());
	ERR_FAIL_COND_V(r_hr != ((HRESULT)0L), ERR_CANT_OPEN);
	UINT count = 0;
	r_hr = devices->GetCount(&count);
	ERR_FAIL_COND_V(r_hr != ((HRESULT)0L), ERR_CANT_OPEN);

	// The first active endpoint whose friendly name matches.
	LPWSTR id = nullptr;
	for (UINT i = 0; i < count && !id; i++) {
		adwd::ComRef<IMMDevice> device;
		HRESULT hr = devices->Item(i, device.out_typed());
		ERR_BREAK_MSG(hr != ((HRESULT)0L), "Cannot get devices item.");
		String name;
		const char *step = "";
		hr = adwd::read_friendly_name(device.get(), name, step);
		ERR_BREAK_MSG(hr != ((HRESULT)0L), step);
		if (name == p_name && device->GetId(&id) != S_OK) {
			ERR_PRINT("Cannot get device ID string.");
			id = nullptr;
			break;
		}
	}
	if (id) {
		r_hr = p_enumerator->GetDevice(id, r_device);
		CoTaskMemFree(id);
	}
	if (!*r_device) {
		r_hr = p_enumerator->GetDefaultAudioEndpoint(p_flow, eConsole, r_device);
	}
	return OK;
}

Error AudioDriverWASAPI::audio_device_init(AudioEndpointWASAPI *p_device, bool p_input, bool p_reinit,
										   bool p_no_audio_client_3) {
	audio_device_finish(p_device);

	adwd::ComRef<IMMDeviceEnumerator> enumerator;
	HRESULT hr =
			CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, enumerator.out());
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), ERR_CANT_OPEN);

	const EDataFlow flow = p_input ? eCapture : eRender;
	adwd::ComRef<IMMDevice> device;
	if (p_device->device_name == "Default") {
		hr = enumerator->GetDefaultAudioEndpoint(flow, eConsole, device.out_typed());
	} else {
		if (find_device(enumerator.get(), flow, p_device->device_name, device.out_typed(), hr) != OK) {
			return ERR_CANT_OPEN;
		}
	}
	if (p_reinit && hr != S_OK) {
		// A missing device is retried quietly by the thread.
		return ERR_CANT_OPEN;
	}
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), ERR_CANT_OPEN);

	adwd::notification_client.move_to(enumerator.get());
	return audio_device_open_stream(p_device, device.get(), p_input, p_reinit, p_no_audio_client_3);
}

Error AudioDriverWASAPI::audio_device_open_stream(AudioEndpointWASAPI *p_device, IMMDevice *p_mm_device, bool p_input,
												  bool p_reinit, bool p_no_audio_client_3) {
	use_audio_client_3 = !p_input && !p_no_audio_client_3;
	HRESULT hr = S_OK;
	if (use_audio_client_3) {
		hr = p_mm_device->Activate(IID_IAudioClient3, CLSCTX_ALL, nullptr,
								   reinterpret_cast<void **>(&p_device->client));
		if (hr != S_OK) {
			use_audio_client_3 = false;
			print_verbose("WASAPI: Couldn't activate output_device with IAudioClient3 interface, falling back to "
						  "IAudioClient interface");
		} else {
			print_verbose("WASAPI: Activated output_device using IAudioClient3 interface");
		}
	}
	if (!use_audio_client_3) {
		hr = p_mm_device->Activate(IID_IAudioClient, CLSCTX_ALL, nullptr, reinterpret_cast<void **>(&p_device->client));
	}
	if (p_reinit && hr != S_OK) {
		return ERR_CANT_OPEN;
	}
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), ERR_CANT_OPEN);

	if (use_audio_client_3) {
		AudioClientProperties properties = {};
		properties.cbSize = sizeof(AudioClientProperties);
		properties.bIsOffload = FALSE;
		properties.eCategory = AudioCategory_GameEffects;
		properties.Options = AUDCLNT_STREAMOPTIONS_NONE;
		hr = static_cast<IAudioClient3 *>(p_device->client)->SetClientProperties(&properties);
		ERR_FAIL_COND_V_MSG(hr != ((HRESULT)0L), ERR_CANT_OPEN,
							"WASAPI: SetClientProperties failed with error 0x" + adwd::hresult_hex(hr) + ".");
	}

	adwd::FormatRef format;
	hr = p_device->client->GetMixFormat(&format.format);
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), ERR_CANT_OPEN);
	adwd::print_format(format.format, "");

	WAVEFORMATEX *closest = nullptr;
	hr = p_device->client->IsFormatSupported(AUDCLNT_SHAREMODE_SHARED, format.format, &closest);
	if (hr == S_FALSE) {
		WARN_PRINT("WASAPI: Mix format is not supported by the output_device");
		if (closest) {
			adwd::print_format(closest, "closest->");
			WARN_PRINT("WASAPI: Using closest match instead");
			format.reset(closest);
			closest = nullptr;
		}
	}
	CoTaskMemFree(closest);

	p_device->channels = format.format->nChannels;
	p_device->bits_per_sample = format.format->wBitsPerSample;
	p_device->frame_size = (p_device->bits_per_sample / 8) * p_device->channels;
	p_device->format_tag = adwd::resolve_format_tag(format.format);
	if (p_device->format_tag == 0) {
		ERR_PRINT("WASAPI: Format not supported");
		ERR_FAIL_V(ERR_CANT_OPEN);
	}

	// A reopened endpoint keeps the rate the audio server already mixes at: the
	// low-latency stream runs at the device's rate, so a device of another rate
	// goes through the classic stream with rate adjustment instead.
	if (use_audio_client_3 && p_reinit && format.format->nSamplesPerSec != DWORD(mix_rate)) {
		use_audio_client_3 = false;
	}
	if (use_audio_client_3) {
		return init_low_latency(p_device, format.format, p_input, p_reinit);
	}
	return init_classic(p_device, format.format, p_input, p_reinit);
}

Error AudioDriverWASAPI::init_low_latency(AudioEndpointWASAPI *p_device, WAVEFORMATEX *p_format, bool p_input,
										  bool p_reinit) {
	IAudioClient3 *client = static_cast<IAudioClient3 *>(p_device->client);
	mix_rate = int(p_format->nSamplesPerSec);
	print_verbose("WASAPI: mix_rate = " + itos(mix_rate));

	UINT32 default_period = 0, fundamental = 0, min_period = 0, max_period = 0;
	HRESULT hr = client->GetSharedModeEnginePeriod(p_format, &default_period, &fundamental, &min_period, &max_period);
	const char *failed = nullptr;
	if (hr != S_OK) {
		failed = "GetSharedModeEnginePeriod";
	} else {
		const int32_t target = int32_t(target_latency_ms) * mix_rate / 1000;
		const UINT32 period = choose_period(UINT32(target), fundamental, min_period, max_period);
		print_verbose("WASAPI: fundamental_period_frames = " + itos(fundamental));
		print_verbose("WASAPI: min_period_frames = " + itos(min_period));
		print_verbose("WASAPI: max_period_frames = " + itos(max_period));
		print_verbose("WASAPI: selected a period frame size of " + itos(period));
		buffer_frames = int(period);
		hr = client->InitializeSharedAudioStream(0, period, p_format, nullptr);
		if (hr != S_OK) {
			failed = "InitializeSharedAudioStream";
		} else {
			WAVEFORMATEX *current_format = nullptr;
			UINT32 current_period = 0;
			hr = client->GetCurrentSharedModeEnginePeriod(&current_format, &current_period);
			if (hr != S_OK) {
				failed = "GetCurrentSharedModeEnginePeriod";
			} else {
				latency = float(current_period) / float(current_format->nSamplesPerSec);
			}
			CoTaskMemFree(current_format);
		}
	}
	if (failed) {
		print_verbose(String("WASAPI: ") + failed + " failed with error 0x" + adwd::hresult_hex(hr) +
					  ", falling back to IAudioClient.");
		return audio_device_init(p_device, p_input, p_reinit, true);
	}
	return get_stream_service(p_device, p_input);
}

Error AudioDriverWASAPI::init_classic(AudioEndpointWASAPI *p_device, WAVEFORMATEX *p_format, bool p_input,
									  bool p_reinit) {
	DWORD flags = 0;
	if (DWORD(mix_rate) != p_format->nSamplesPerSec) {
		p_format->nSamplesPerSec = DWORD(mix_rate);
		p_format->nAvgBytesPerSec = (p_format->wBitsPerSample / 8) * p_format->nChannels * DWORD(mix_rate);
		flags |= AUDCLNT_STREAMFLAGS_RATEADJUST;
	}
	const REFERENCE_TIME duration = p_input ? 10000000 : 0;
	HRESULT hr = p_device->client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, duration, 0, p_format, nullptr);
	if (hr != S_OK) {
		const String message = "WASAPI: Initialize failed with error 0x" + adwd::hresult_hex(hr) + ".";
		if (p_reinit) {
			print_verbose(message);
			return ERR_CANT_OPEN;
		}
		ERR_FAIL_V_MSG(ERR_CANT_OPEN, message);
	}

	UINT32 max_frames = 0;
	hr = p_device->client->GetBufferSize(&max_frames);
	if (hr != S_OK) {
		ERR_FAIL_V(ERR_CANT_OPEN);
	}
	if (!p_input) {
		buffer_frames = int(max_frames);
		REFERENCE_TIME stream_latency = 0;
		p_device->client->GetStreamLatency(&stream_latency);
		latency = float(double(stream_latency) / 10000000.0);
	}
	return get_stream_service(p_device, p_input);
}

Error AudioDriverWASAPI::get_stream_service(AudioEndpointWASAPI *p_device, bool p_input) {
	HRESULT hr;
	if (p_input) {
		hr = p_device->client->GetService(IID_IAudioCaptureClient,
										  reinterpret_cast<void **>(&p_device->capture_client));
	} else {
		hr = p_device->client->GetService(IID_IAudioRenderClient, reinterpret_cast<void **>(&p_device->render_client));
	}
	if (hr != S_OK) {
		ERR_FAIL_V(ERR_CANT_OPEN);
	}
	return OK;
}

UINT32 AudioDriverWASAPI::choose_period(UINT32 p_target_frames, UINT32 p_fundamental, UINT32 p_min, UINT32 p_max) {
	UINT32 period = p_target_frames;
	if (p_fundamental > 0) {
		const UINT32 lower = (p_target_frames / p_fundamental) * p_fundamental;
		const UINT32 upper = lower + p_fundamental;
		period = (p_target_frames - lower <= upper - p_target_frames) ? lower : upper;
	}
	if (period < p_min) {
		return p_min;
	}
	return period > p_max ? p_max : period;
}

Error AudioDriverWASAPI::audio_device_finish(AudioEndpointWASAPI *p_device) {
	if (p_device->active) {
		if (p_device->client) {
			p_device->client->Stop();
		}
		p_device->active = false;
	}
	if (p_device->client) {
		p_device->client->Release();
		p_device->client = nullptr;
	}
	if (p_device->render_client) {
		p_device->render_client->Release();
		p_device->render_client = nullptr;
	}
	if (p_device->capture_client) {
		p_device->capture_client->Release();
		p_device->capture_client = nullptr;
	}
	return OK;
}

Vector<String> AudioDriverWASAPI::audio_device_get_list(bool p_input) {
	adwd::ComRef<IMMDeviceEnumerator> enumerator;
	HRESULT hr =
			CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL, IID_IMMDeviceEnumerator, enumerator.out());
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), PackedStringArray());
	adwd::ComRef<IMMDeviceCollection> devices;
	hr = enumerator->EnumAudioEndpoints(p_input ? eCapture : eRender, DEVICE_STATE_ACTIVE, devices.out_typed());
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), PackedStringArray());
	UINT count = 0;
	hr = devices->GetCount(&count);
	ERR_FAIL_COND_V(hr != ((HRESULT)0L), PackedStringArray());

	PackedStringArray list;
	list.push_back("Default");
	for (UINT i = 0; i < count; i++) {
		adwd::ComRef<IMMDevice> device;
		hr = devices->Item(i, device.out_typed());
		ERR_BREAK(hr != ((HRESULT)0L));
		String name;
		const char *step = "";
		hr = adwd::read_friendly_name(device.get(), name, step);
		ERR_BREAK(hr != ((HRESULT)0L));
		list.push_back(name);
	}
	return list;
}
