// Streams of the host layer's audio engine: the audio client of an endpoint
// (with the low-latency calls), and the render and capture services over the
// stream's buffer. A render stream queues what the driver writes until the
// test's virtual clock plays it; a capture stream hands out the packets the
// test queued.

#include "winhost_audio.h"

#include <ksmedia.h>

#include <cstring>

namespace winhost_audio_stream_local {

using winhost::AudioEndpoint;
using winhost::AudioObject;
using winhost::AudioStream;

constexpr HRESULT E_NOT_STOPPED = HRESULT(0x88890005L);

winhost::AudioEngine &engine() {
	return winhost::audio_engine();
}

// The sample encoding of a format, resolving the extensible tag; 0 when unknown.
uint16_t format_tag_of(const WAVEFORMATEX *p_format) {
	if (p_format->wFormatTag != WAVE_FORMAT_EXTENSIBLE) {
		return p_format->wFormatTag;
	}
	WAVEFORMATEXTENSIBLE extensible;
	std::memcpy(&extensible, p_format, sizeof(extensible));
	if (IsEqualGUID(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_PCM)) {
		return WAVE_FORMAT_PCM;
	}
	return IsEqualGUID(extensible.SubFormat, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT) ? WAVE_FORMAT_IEEE_FLOAT : 0;
}

// Whether the device accepts the format in shared mode: its mix format, or the
// closest format it proposes when it refuses its own.
bool accepts(const winhost::AudioDeviceSpec &p_spec, const WAVEFORMATEX *p_format) {
	const uint16_t tag = format_tag_of(p_format);
	if (p_spec.format_supported) {
		return tag == p_spec.format_tag && p_format->nChannels == p_spec.channels &&
			   p_format->wBitsPerSample == p_spec.bits;
	}
	return tag == p_spec.closest_tag && p_format->nChannels == p_spec.closest_channels &&
		   p_format->wBitsPerSample == p_spec.closest_bits;
}

class RenderClient : public AudioObject<IAudioRenderClient> {
	std::shared_ptr<AudioStream> stream;

public:
	explicit RenderClient(std::shared_ptr<AudioStream> p_stream) : stream(std::move(p_stream)) {}
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE GetBuffer(UINT32 NumFramesRequested, BYTE **ppData) override {
		*ppData = nullptr;
		if (HRESULT hr = winhost::audio_injected("IAudioRenderClient::GetBuffer"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->endpoint->present) {
			return AUDCLNT_E_DEVICE_INVALIDATED;
		}
		if (NumFramesRequested > stream->buffer_frames - stream->padding) {
			return AUDCLNT_E_BUFFER_TOO_LARGE;
		}
		stream->staging.assign(size_t(NumFramesRequested) * stream->frame_bytes, 0xCD);
		stream->staged_frames = NumFramesRequested;
		*ppData = stream->staging.data();
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 NumFramesWritten, DWORD) override {
		if (HRESULT hr = winhost::audio_injected("IAudioRenderClient::ReleaseBuffer"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (NumFramesWritten > stream->staged_frames) {
			return E_INVALIDARG;
		}
		const size_t bytes = size_t(NumFramesWritten) * stream->frame_bytes;
		stream->queued.insert(stream->queued.end(), stream->staging.begin(),
							  stream->staging.begin() + ptrdiff_t(bytes));
		stream->padding += NumFramesWritten;
		stream->staged_frames = 0;
		engine().changed.notify_all();
		return S_OK;
	}
};

class CaptureClient : public AudioObject<IAudioCaptureClient> {
	std::shared_ptr<AudioStream> stream;

public:
	explicit CaptureClient(std::shared_ptr<AudioStream> p_stream) : stream(std::move(p_stream)) {}
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **ppvObject) override {
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	HRESULT STDMETHODCALLTYPE GetBuffer(BYTE **ppData, UINT32 *pNumFramesToRead, DWORD *pdwFlags, UINT64 *,
										UINT64 *) override {
		if (HRESULT hr = winhost::audio_injected("IAudioCaptureClient::GetBuffer"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		std::deque<winhost::AudioPacket> &packets = stream->endpoint->packets;
		if (!stream->endpoint->present) {
			return AUDCLNT_E_DEVICE_INVALIDATED;
		}
		if (packets.empty() || stream->packet_held) {
			return AUDCLNT_E_OUT_OF_ORDER;
		}
		*ppData = packets.front().bytes.data();
		*pNumFramesToRead = packets.front().frames;
		*pdwFlags = packets.front().flags;
		stream->packet_held = true;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 NumFramesRead) override {
		if (HRESULT hr = winhost::audio_injected("IAudioCaptureClient::ReleaseBuffer"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		std::deque<winhost::AudioPacket> &packets = stream->endpoint->packets;
		if (!stream->packet_held || packets.front().frames != NumFramesRead) {
			return AUDCLNT_E_OUT_OF_ORDER;
		}
		packets.pop_front();
		stream->packet_held = false;
		engine().changed.notify_all();
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetNextPacketSize(UINT32 *pNumFramesInNextPacket) override {
		if (HRESULT hr = winhost::audio_injected("IAudioCaptureClient::GetNextPacketSize"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->endpoint->present) {
			return AUDCLNT_E_DEVICE_INVALIDATED;
		}
		const std::deque<winhost::AudioPacket> &packets = stream->endpoint->packets;
		*pNumFramesInNextPacket = (stream->started && !packets.empty()) ? packets.front().frames : 0;
		return S_OK;
	}
};

class Client : public AudioObject<IAudioClient3> {
	std::shared_ptr<AudioStream> stream;

	// Records an initialised stream; called under the engine's lock.
	void opened(const WAVEFORMATEX *p_format, DWORD p_flags, REFERENCE_TIME p_duration) {
		stream->initialized = true;
		stream->frame_bytes = p_format->nChannels * (p_format->wBitsPerSample / 8u);
		stream->rate = p_format->nSamplesPerSec;
		winhost::AudioStreamInfo info;
		info.low_latency = stream->low_latency;
		info.flags = p_flags;
		info.buffer_duration = p_duration;
		info.rate = p_format->nSamplesPerSec;
		info.format_tag = format_tag_of(p_format);
		info.channels = p_format->nChannels;
		info.bits = p_format->wBitsPerSample;
		info.period = stream->period;
		info.category = stream->category;
		stream->info = stream->endpoint->streams.size();
		stream->endpoint->streams.push_back(info);
		engine().changed.notify_all();
	}

	// The checks shared by both ways of opening; S_OK when the stream may open.
	HRESULT check_open(const WAVEFORMATEX *p_format) const {
		if (!stream->endpoint->present) {
			return AUDCLNT_E_DEVICE_INVALIDATED;
		}
		if (stream->initialized) {
			return AUDCLNT_E_ALREADY_INITIALIZED;
		}
		return accepts(stream->endpoint->spec, p_format) ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
	}

public:
	explicit Client(std::shared_ptr<AudioStream> p_stream) : stream(std::move(p_stream)) {}

	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
		if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IAudioClient) ||
			IsEqualGUID(riid, IID_IAudioClient2) || IsEqualGUID(riid, IID_IAudioClient3)) {
			AddRef();
			stream->low_latency = stream->low_latency || IsEqualGUID(riid, IID_IAudioClient3);
			*ppvObject = static_cast<IAudioClient3 *>(this);
			return S_OK;
		}
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}

	HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE ShareMode, DWORD StreamFlags,
										 REFERENCE_TIME hnsBufferDuration, REFERENCE_TIME, const WAVEFORMATEX *pFormat,
										 LPCGUID) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient::Initialize"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (HRESULT hr = check_open(pFormat); hr != S_OK) {
			return hr;
		}
		const bool rate_matches = pFormat->nSamplesPerSec == stream->endpoint->spec.rate;
		if (ShareMode != AUDCLNT_SHAREMODE_SHARED ||
			(!rate_matches && !(StreamFlags & AUDCLNT_STREAMFLAGS_RATEADJUST))) {
			return AUDCLNT_E_UNSUPPORTED_FORMAT;
		}
		stream->low_latency = false;
		stream->buffer_frames = stream->endpoint->spec.buffer_frames;
		opened(pFormat, StreamFlags, hnsBufferDuration);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32 *pNumBufferFrames) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient::GetBufferSize"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->initialized) {
			return AUDCLNT_E_NOT_INITIALIZED;
		}
		*pNumBufferFrames = stream->buffer_frames;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME *phnsLatency) override {
		std::lock_guard lock(engine().mutex);
		*phnsLatency = stream->endpoint->spec.stream_latency;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32 *pNumPaddingFrames) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient::GetCurrentPadding"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->endpoint->present) {
			return AUDCLNT_E_DEVICE_INVALIDATED;
		}
		*pNumPaddingFrames = stream->padding;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX *pFormat,
												WAVEFORMATEX **ppClosestMatch) override {
		*ppClosestMatch = nullptr;
		std::lock_guard lock(engine().mutex);
		const winhost::AudioDeviceSpec &spec = stream->endpoint->spec;
		if (accepts(spec, pFormat)) {
			return S_OK;
		}
		*ppClosestMatch = winhost::audio_make_format(spec.closest_tag, false, spec.closest_channels, spec.rate,
													 spec.closest_bits);
		return S_FALSE;
	}
	HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX **ppDeviceFormat) override {
		*ppDeviceFormat = nullptr;
		if (HRESULT hr = winhost::audio_injected("IAudioClient::GetMixFormat"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		const winhost::AudioDeviceSpec &spec = stream->endpoint->spec;
		*ppDeviceFormat =
				winhost::audio_make_format(spec.format_tag, spec.extensible, spec.channels, spec.rate, spec.bits);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME *, REFERENCE_TIME *) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE Start() override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient::Start"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->initialized) {
			return AUDCLNT_E_NOT_INITIALIZED;
		}
		if (stream->started) {
			return E_NOT_STOPPED;
		}
		stream->started = true;
		stream->endpoint->starts++;
		stream->endpoint->streams[stream->info].started = true;
		engine().changed.notify_all();
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE Stop() override {
		std::lock_guard lock(engine().mutex);
		if (stream->started) {
			stream->endpoint->streams[stream->info].started = false;
		}
		stream->started = false;
		engine().changed.notify_all();
		return stream->initialized ? S_OK : AUDCLNT_E_NOT_INITIALIZED;
	}
	HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return E_NOTIMPL; }
	HRESULT STDMETHODCALLTYPE GetService(REFIID riid, void **ppv) override {
		*ppv = nullptr;
		if (HRESULT hr = winhost::audio_injected("IAudioClient::GetService"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (!stream->initialized) {
			return AUDCLNT_E_NOT_INITIALIZED;
		}
		const bool capture = stream->endpoint->spec.capture;
		if (!capture && IsEqualGUID(riid, IID_IAudioRenderClient)) {
			*ppv = static_cast<IAudioRenderClient *>(new RenderClient(stream));
			return S_OK;
		}
		if (capture && IsEqualGUID(riid, IID_IAudioCaptureClient)) {
			*ppv = static_cast<IAudioCaptureClient *>(new CaptureClient(stream));
			return S_OK;
		}
		return E_NOINTERFACE;
	}

	HRESULT STDMETHODCALLTYPE IsOffloadCapable(AUDIO_STREAM_CATEGORY, BOOL *pbOffloadCapable) override {
		*pbOffloadCapable = FALSE;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE SetClientProperties(const AudioClientProperties *pProperties) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient2::SetClientProperties"); hr != S_OK) {
			return hr;
		}
		if (pProperties->cbSize != sizeof(AudioClientProperties)) {
			return E_INVALIDARG;
		}
		std::lock_guard lock(engine().mutex);
		stream->category = uint32_t(pProperties->eCategory);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetBufferSizeLimits(const WAVEFORMATEX *, BOOL, REFERENCE_TIME *,
												  REFERENCE_TIME *) override {
		return E_NOTIMPL;
	}

	HRESULT STDMETHODCALLTYPE GetSharedModeEnginePeriod(const WAVEFORMATEX *, UINT32 *pDefaultPeriodInFrames,
														UINT32 *pFundamentalPeriodInFrames, UINT32 *pMinPeriodInFrames,
														UINT32 *pMaxPeriodInFrames) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient3::GetSharedModeEnginePeriod"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		const winhost::AudioDeviceSpec &spec = stream->endpoint->spec;
		*pDefaultPeriodInFrames = spec.default_period;
		*pFundamentalPeriodInFrames = spec.fundamental_period;
		*pMinPeriodInFrames = spec.min_period;
		*pMaxPeriodInFrames = spec.max_period;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetCurrentSharedModeEnginePeriod(WAVEFORMATEX **ppFormat,
															   UINT32 *pCurrentPeriodInFrames) override {
		*ppFormat = nullptr;
		if (HRESULT hr = winhost::audio_injected("IAudioClient3::GetCurrentSharedModeEnginePeriod"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		const winhost::AudioDeviceSpec &spec = stream->endpoint->spec;
		*ppFormat = winhost::audio_make_format(spec.format_tag, spec.extensible, spec.channels, spec.rate, spec.bits);
		*pCurrentPeriodInFrames = stream->period;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE InitializeSharedAudioStream(DWORD StreamFlags, UINT32 PeriodInFrames,
														  const WAVEFORMATEX *pFormat, LPCGUID) override {
		if (HRESULT hr = winhost::audio_injected("IAudioClient3::InitializeSharedAudioStream"); hr != S_OK) {
			return hr;
		}
		std::lock_guard lock(engine().mutex);
		if (HRESULT hr = check_open(pFormat); hr != S_OK) {
			return hr;
		}
		const winhost::AudioDeviceSpec &spec = stream->endpoint->spec;
		const bool in_range = PeriodInFrames >= spec.min_period && PeriodInFrames <= spec.max_period;
		const bool aligned = spec.fundamental_period == 0 || PeriodInFrames % spec.fundamental_period == 0;
		if (!in_range || !aligned || pFormat->nSamplesPerSec != spec.rate) {
			return E_INVALIDARG;
		}
		stream->low_latency = true;
		stream->period = PeriodInFrames;
		// Room for two periods, so a writer can run a period ahead.
		stream->buffer_frames = PeriodInFrames * 2;
		opened(pFormat, StreamFlags, 0);
		return S_OK;
	}
};

} // namespace winhost_audio_stream_local

namespace winhost {

IUnknown *audio_make_client(const std::shared_ptr<AudioEndpoint> &p_endpoint) {
	auto stream = std::make_shared<AudioStream>();
	stream->endpoint = p_endpoint;
	{
		std::lock_guard lock(audio_engine().mutex);
		audio_engine().streams.push_back(stream);
	}
	return static_cast<IAudioClient3 *>(new winhost_audio_stream_local::Client(stream));
}

void audio_play(const std::string &p_id, uint32_t p_frames) {
	AudioEngine &engine = audio_engine();
	std::lock_guard lock(engine.mutex);
	for (const std::weak_ptr<AudioStream> &weak : engine.streams) {
		std::shared_ptr<AudioStream> stream = weak.lock();
		if (!stream || !stream->started || stream->endpoint->spec.id != p_id || stream->endpoint->spec.capture) {
			continue;
		}
		const uint32_t frames = std::min(p_frames, stream->padding);
		const size_t bytes = size_t(frames) * stream->frame_bytes;
		std::vector<uint8_t> &played = stream->endpoint->played;
		played.insert(played.end(), stream->queued.begin(), stream->queued.begin() + ptrdiff_t(bytes));
		stream->queued.erase(stream->queued.begin(), stream->queued.begin() + ptrdiff_t(bytes));
		stream->padding -= frames;
	}
	engine.changed.notify_all();
}

uint32_t audio_queued_frames(const std::string &p_id) {
	uint32_t frames = 0;
	for (const std::weak_ptr<AudioStream> &weak : audio_engine().streams) {
		std::shared_ptr<AudioStream> stream = weak.lock();
		if (stream && stream->started && stream->endpoint->spec.id == p_id) {
			frames += stream->padding;
		}
	}
	return frames;
}

} // namespace winhost
