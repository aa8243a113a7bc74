// The host layer's audio engine: endpoints that tests add, remove and make the
// default, the device enumerator with its notification clients, the devices and
// their property stores. The streams live in winhost_audio_stream.cpp.

#include "winhost_audio.h"

#include <windows.h>

#include <functiondiscoverykeys_devpkey.h>
#include <ksmedia.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace winhost_audio_local {

using winhost::AudioEndpoint;
using winhost::AudioObject;

constexpr HRESULT E_NOTFOUND_ELEMENT = HRESULT(0x80070490L);

std::shared_ptr<AudioEndpoint> find_endpoint(const std::string &p_id) {
	for (const std::shared_ptr<AudioEndpoint> &endpoint : winhost::audio_engine().endpoints) {
		if (endpoint->spec.id == p_id && endpoint->present) {
			return endpoint;
		}
	}
	return nullptr;
}

std::string &default_of(bool p_capture) {
	winhost::AudioEngine &engine = winhost::audio_engine();
	return p_capture ? engine.default_capture : engine.default_render;
}

class PropertyStore : public AudioObject<IPropertyStore> {
	std::string name;

public:
	explicit PropertyStore(const std::string &p_name) : name(p_name) {}
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE GetCount(DWORD *cProps) override {
		*cProps = 1;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetAt(DWORD iProp, PROPERTYKEY *pkey) override {
		if (iProp != 0) {
			return E_INVALIDARG;
		}
		*pkey = PKEY_Device_FriendlyName;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT *pv) override {
		if (HRESULT hr = winhost::audio_injected("IPropertyStore::GetValue"); hr != S_OK) {
			return hr;
		}
		PropVariantInit(pv);
		if (!IsEqualGUID(key.fmtid, PKEY_Device_FriendlyName.fmtid) || key.pid != PKEY_Device_FriendlyName.pid) {
			return S_OK;
		}
		pv->vt = VT_LPWSTR;
		pv->pwszVal = winhost::audio_wide_copy(name);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, const PROPVARIANT &) override { return E_FAIL; }
	HRESULT STDMETHODCALLTYPE Commit() override { return E_FAIL; }
};

class Device : public AudioObject<IMMDevice> {
	std::shared_ptr<AudioEndpoint> endpoint;

public:
	explicit Device(std::shared_ptr<AudioEndpoint> p_endpoint) : endpoint(std::move(p_endpoint)) {}
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT *, void **ppInterface) override {
		*ppInterface = nullptr;
		const bool low_latency = IsEqualGUID(iid, IID_IAudioClient3);
		HRESULT hr =
				winhost::audio_injected(low_latency ? "IMMDevice::Activate(IAudioClient3)" : "IMMDevice::Activate");
		if (hr != S_OK) {
			return hr;
		}
		{
			std::lock_guard lock(winhost::audio_engine().mutex);
			if (!endpoint->present) {
				return AUDCLNT_E_DEVICE_INVALIDATED;
			}
			if (low_latency && !endpoint->spec.low_latency) {
				return E_NOINTERFACE;
			}
		}
		IUnknown *client = winhost::audio_make_client(endpoint);
		hr = client->QueryInterface(iid, ppInterface);
		client->Release();
		return hr;
	}
	HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore **ppProperties) override {
		*ppProperties = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDevice::OpenPropertyStore"); hr != S_OK) {
			return hr;
		}
		*ppProperties = new PropertyStore(endpoint->spec.name);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetId(LPWSTR *ppstrId) override {
		*ppstrId = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDevice::GetId"); hr != S_OK) {
			return hr;
		}
		*ppstrId = winhost::audio_wide_copy(endpoint->spec.id);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetState(DWORD *pdwState) override {
		std::lock_guard lock(winhost::audio_engine().mutex);
		*pdwState = endpoint->present ? DEVICE_STATE_ACTIVE : DEVICE_STATE_NOTPRESENT;
		return S_OK;
	}
};

class Collection : public AudioObject<IMMDeviceCollection> {
	std::vector<std::shared_ptr<AudioEndpoint>> items;

public:
	explicit Collection(std::vector<std::shared_ptr<AudioEndpoint>> p_items) : items(std::move(p_items)) {}
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE GetCount(UINT *pcDevices) override {
		if (HRESULT hr = winhost::audio_injected("IMMDeviceCollection::GetCount"); hr != S_OK) {
			return hr;
		}
		*pcDevices = UINT(items.size());
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE Item(UINT nDevice, IMMDevice **ppDevice) override {
		*ppDevice = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDeviceCollection::Item"); hr != S_OK) {
			return hr;
		}
		if (nDevice >= items.size()) {
			return E_INVALIDARG;
		}
		*ppDevice = new Device(items[nDevice]);
		return S_OK;
	}
};

class Enumerator : public AudioObject<IMMDeviceEnumerator> {
public:
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
		if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IMMDeviceEnumerator)) {
			AddRef();
			*ppvObject = static_cast<IMMDeviceEnumerator *>(this);
			return S_OK;
		}
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow dataFlow, DWORD dwStateMask,
												 IMMDeviceCollection **ppDevices) override {
		*ppDevices = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDeviceEnumerator::EnumAudioEndpoints"); hr != S_OK) {
			return hr;
		}
		std::vector<std::shared_ptr<AudioEndpoint>> items;
		std::lock_guard lock(winhost::audio_engine().mutex);
		for (const std::shared_ptr<AudioEndpoint> &endpoint : winhost::audio_engine().endpoints) {
			const bool flow_matches = dataFlow == eAll || endpoint->spec.capture == (dataFlow == eCapture);
			const DWORD state = endpoint->present ? DEVICE_STATE_ACTIVE : DEVICE_STATE_NOTPRESENT;
			if (flow_matches && (state & dwStateMask)) {
				items.push_back(endpoint);
			}
		}
		*ppDevices = new Collection(std::move(items));
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow dataFlow, ERole, IMMDevice **ppEndpoint) override {
		*ppEndpoint = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDeviceEnumerator::GetDefaultAudioEndpoint"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(winhost::audio_engine().mutex);
		std::shared_ptr<AudioEndpoint> endpoint = find_endpoint(default_of(dataFlow == eCapture));
		if (!endpoint) {
			return E_NOTFOUND_ELEMENT;
		}
		*ppEndpoint = new Device(endpoint);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR pwstrId, IMMDevice **ppDevice) override {
		*ppDevice = nullptr;
		if (HRESULT hr = winhost::audio_injected("IMMDeviceEnumerator::GetDevice"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(winhost::audio_engine().mutex);
		std::shared_ptr<AudioEndpoint> endpoint = find_endpoint(winhost::narrow(pwstrId));
		if (!endpoint) {
			return E_NOTFOUND_ELEMENT;
		}
		*ppDevice = new Device(endpoint);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient *pClient) override {
		if (HRESULT hr = winhost::audio_injected("IMMDeviceEnumerator::RegisterEndpointNotificationCallback");
			hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(winhost::audio_engine().mutex);
		winhost::audio_engine().clients.push_back(pClient);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE UnregisterEndpointNotificationCallback(IMMNotificationClient *pClient) override {
		std::lock_guard lock(winhost::audio_engine().mutex);
		std::vector<IMMNotificationClient *> &clients = winhost::audio_engine().clients;
		for (size_t i = 0; i < clients.size(); i++) {
			if (clients[i] == pClient) {
				clients.erase(clients.begin() + ptrdiff_t(i));
				return S_OK;
			}
		}
		return E_INVALIDARG;
	}
};

// Tells every registered client that the default of a direction changed.
void notify_default_changed(bool p_capture, const std::string &p_id) {
	std::vector<IMMNotificationClient *> clients;
	{
		std::lock_guard lock(winhost::audio_engine().mutex);
		clients = winhost::audio_engine().clients;
	}
	const std::u16string id = winhost::widen(p_id);
	for (IMMNotificationClient *client : clients) {
		for (ERole role : {eConsole, eMultimedia, eCommunications}) {
			client->OnDefaultDeviceChanged(p_capture ? eCapture : eRender, role,
										   p_id.empty() ? nullptr : reinterpret_cast<LPCWSTR>(id.c_str()));
		}
	}
}

} // namespace winhost_audio_local

namespace winhost {

AudioEngine &audio_engine() {
	// A machine with one speaker and one microphone, until a test resets it.
	static AudioEngine *engine = [] {
		AudioEngine *created = new AudioEngine;
		AudioDeviceSpec speakers;
		speakers.id = "{0.0.0.00000000}.{speakers}";
		speakers.name = "Speakers";
		AudioDeviceSpec microphone;
		microphone.id = "{0.0.1.00000000}.{microphone}";
		microphone.name = "Microphone";
		microphone.capture = true;
		for (const AudioDeviceSpec &spec : {speakers, microphone}) {
			auto endpoint = std::make_shared<AudioEndpoint>();
			endpoint->spec = spec;
			created->endpoints.push_back(endpoint);
		}
		created->default_render = speakers.id;
		created->default_capture = microphone.id;
		return created;
	}();
	return *engine;
}

HRESULT audio_injected(const char *p_call) {
	return injected_failure(p_call) ? HRESULT(GetLastError()) : S_OK;
}

IUnknown *create_audio_enumerator() {
	return new winhost_audio_local::Enumerator;
}

LPWSTR audio_wide_copy(const std::string &p_text) {
	const std::u16string wide = widen(p_text);
	LPWSTR copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
	std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
	return copy;
}

WAVEFORMATEX *audio_make_format(uint16_t p_tag, bool p_extensible, uint16_t p_channels, uint32_t p_rate,
								uint16_t p_bits) {
	WAVEFORMATEXTENSIBLE format = {};
	format.Format.wFormatTag = p_extensible ? WORD(WAVE_FORMAT_EXTENSIBLE) : p_tag;
	format.Format.nChannels = p_channels;
	format.Format.nSamplesPerSec = p_rate;
	format.Format.nBlockAlign = WORD(p_channels * (p_bits / 8));
	format.Format.nAvgBytesPerSec = p_rate * format.Format.nBlockAlign;
	format.Format.wBitsPerSample = p_bits;
	if (p_extensible) {
		format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
		format.Samples.wValidBitsPerSample = p_bits;
		format.dwChannelMask = 0;
		if (p_tag == WAVE_FORMAT_PCM) {
			format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
		} else if (p_tag == WAVE_FORMAT_IEEE_FLOAT) {
			format.SubFormat = KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
		}
	}
	const size_t size = p_extensible ? sizeof(WAVEFORMATEXTENSIBLE) : sizeof(WAVEFORMATEX);
	void *copy = CoTaskMemAlloc(size);
	std::memcpy(copy, &format, size);
	return static_cast<WAVEFORMATEX *>(copy);
}

void audio_reset() {
	AudioEngine &engine = audio_engine();
	std::lock_guard lock(engine.mutex);
	engine.endpoints.clear();
	engine.default_render.clear();
	engine.default_capture.clear();
	engine.clients.clear();
	engine.streams.clear();
}

void audio_add_device(const AudioDeviceSpec &p_spec) {
	AudioEngine &engine = audio_engine();
	std::lock_guard lock(engine.mutex);
	auto endpoint = std::make_shared<AudioEndpoint>();
	endpoint->spec = p_spec;
	engine.endpoints.push_back(endpoint);
	std::string &default_id = winhost_audio_local::default_of(p_spec.capture);
	if (default_id.empty()) {
		default_id = p_spec.id;
	}
}

void audio_remove_device(const std::string &p_id) {
	bool capture = false;
	bool default_moved = false;
	std::string new_default;
	{
		AudioEngine &engine = audio_engine();
		std::lock_guard lock(engine.mutex);
		std::shared_ptr<AudioEndpoint> endpoint = winhost_audio_local::find_endpoint(p_id);
		if (!endpoint) {
			return;
		}
		endpoint->present = false;
		capture = endpoint->spec.capture;
		std::string &default_id = winhost_audio_local::default_of(capture);
		if (default_id == p_id) {
			default_id.clear();
			for (const std::shared_ptr<AudioEndpoint> &other : engine.endpoints) {
				if (other->present && other->spec.capture == capture) {
					default_id = other->spec.id;
					break;
				}
			}
			default_moved = true;
			new_default = default_id;
		}
		engine.changed.notify_all();
	}
	if (default_moved) {
		winhost_audio_local::notify_default_changed(capture, new_default);
	}
}

void audio_set_default(const std::string &p_id) {
	bool capture = false;
	{
		std::lock_guard lock(audio_engine().mutex);
		std::shared_ptr<AudioEndpoint> endpoint = winhost_audio_local::find_endpoint(p_id);
		if (!endpoint) {
			return;
		}
		capture = endpoint->spec.capture;
		winhost_audio_local::default_of(capture) = p_id;
	}
	winhost_audio_local::notify_default_changed(capture, p_id);
}

std::vector<uint8_t> audio_played(const std::string &p_id) {
	std::lock_guard lock(audio_engine().mutex);
	for (const std::shared_ptr<AudioEndpoint> &endpoint : audio_engine().endpoints) {
		if (endpoint->spec.id == p_id) {
			return endpoint->played;
		}
	}
	return {};
}

void audio_capture(const std::string &p_id, const std::vector<uint8_t> &p_bytes, uint32_t p_frames, uint32_t p_flags) {
	AudioEngine &engine = audio_engine();
	std::lock_guard lock(engine.mutex);
	if (std::shared_ptr<AudioEndpoint> endpoint = winhost_audio_local::find_endpoint(p_id)) {
		endpoint->packets.push_back({p_bytes, p_frames, p_flags});
		engine.changed.notify_all();
	}
}

std::vector<AudioStreamInfo> audio_streams(const std::string &p_id) {
	std::lock_guard lock(audio_engine().mutex);
	for (const std::shared_ptr<AudioEndpoint> &endpoint : audio_engine().endpoints) {
		if (endpoint->spec.id == p_id) {
			return endpoint->streams;
		}
	}
	return {};
}

size_t audio_notification_client_count() {
	std::lock_guard lock(audio_engine().mutex);
	return audio_engine().clients.size();
}

bool audio_wait(const std::function<bool()> &p_condition) {
	AudioEngine &engine = audio_engine();
	std::unique_lock lock(engine.mutex);
	return engine.changed.wait_for(lock, std::chrono::seconds(60), p_condition);
}

size_t audio_pending_packets(const std::string &p_id) {
	for (const std::shared_ptr<AudioEndpoint> &endpoint : audio_engine().endpoints) {
		if (endpoint->spec.id == p_id) {
			return endpoint->packets.size();
		}
	}
	return 0;
}

int audio_start_count(const std::string &p_id) {
	for (const std::shared_ptr<AudioEndpoint> &endpoint : audio_engine().endpoints) {
		if (endpoint->spec.id == p_id) {
			return endpoint->starts;
		}
	}
	return 0;
}

} // namespace winhost
