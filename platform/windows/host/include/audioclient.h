#pragma once

// Audio streams in the shared audio engine: the client of one endpoint (with
// its low-latency extensions), and the render and capture services that hand
// out the endpoint buffer. Times are in 100-nanosecond units.

#include "mmreg.h"

typedef LONGLONG REFERENCE_TIME;

typedef enum _AUDCLNT_SHAREMODE {
	AUDCLNT_SHAREMODE_SHARED,
	AUDCLNT_SHAREMODE_EXCLUSIVE,
} AUDCLNT_SHAREMODE;

typedef enum _AUDIO_STREAM_CATEGORY {
	AudioCategory_Other = 0,
	AudioCategory_ForegroundOnlyMedia = 1,
	AudioCategory_Communications = 3,
	AudioCategory_Alerts = 4,
	AudioCategory_SoundEffects = 5,
	AudioCategory_GameEffects = 6,
	AudioCategory_GameMedia = 7,
	AudioCategory_GameChat = 8,
	AudioCategory_Speech = 9,
	AudioCategory_Movie = 10,
	AudioCategory_Media = 11,
} AUDIO_STREAM_CATEGORY;

typedef enum AUDCLNT_STREAMOPTIONS {
	AUDCLNT_STREAMOPTIONS_NONE = 0,
	AUDCLNT_STREAMOPTIONS_RAW = 0x1,
	AUDCLNT_STREAMOPTIONS_MATCH_FORMAT = 0x2,
} AUDCLNT_STREAMOPTIONS;

typedef struct AudioClientProperties {
	UINT32 cbSize;
	BOOL bIsOffload;
	AUDIO_STREAM_CATEGORY eCategory;
	AUDCLNT_STREAMOPTIONS Options;
} AudioClientProperties;

#define AUDCLNT_STREAMFLAGS_RATEADJUST 0x00100000
#define AUDCLNT_BUFFERFLAGS_SILENT 0x2

#define AUDCLNT_E_NOT_INITIALIZED ((HRESULT)0x88890001L)
#define AUDCLNT_E_ALREADY_INITIALIZED ((HRESULT)0x88890002L)
#define AUDCLNT_E_DEVICE_INVALIDATED ((HRESULT)0x88890004L)
#define AUDCLNT_E_BUFFER_TOO_LARGE ((HRESULT)0x88890006L)
#define AUDCLNT_E_UNSUPPORTED_FORMAT ((HRESULT)0x88890008L)
#define AUDCLNT_E_OUT_OF_ORDER ((HRESULT)0x88890007L)

struct IAudioClient : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE ShareMode, DWORD StreamFlags,
												 REFERENCE_TIME hnsBufferDuration, REFERENCE_TIME hnsPeriodicity,
												 const WAVEFORMATEX *pFormat, LPCGUID AudioSessionGuid) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32 *pNumBufferFrames) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME *phnsLatency) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32 *pNumPaddingFrames) = 0;
	virtual HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE ShareMode, const WAVEFORMATEX *pFormat,
														WAVEFORMATEX **ppClosestMatch) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX **ppDeviceFormat) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME *phnsDefaultDevicePeriod,
													  REFERENCE_TIME *phnsMinimumDevicePeriod) = 0;
	virtual HRESULT STDMETHODCALLTYPE Start() = 0;
	virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
	virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
	virtual HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE eventHandle) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetService(REFIID riid, void **ppv) = 0;
};

struct IAudioClient2 : IAudioClient {
	virtual HRESULT STDMETHODCALLTYPE IsOffloadCapable(AUDIO_STREAM_CATEGORY Category, BOOL *pbOffloadCapable) = 0;
	virtual HRESULT STDMETHODCALLTYPE SetClientProperties(const AudioClientProperties *pProperties) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetBufferSizeLimits(const WAVEFORMATEX *pFormat, BOOL bEventDriven,
														  REFERENCE_TIME *phnsMinBufferDuration,
														  REFERENCE_TIME *phnsMaxBufferDuration) = 0;
};

struct IAudioClient3 : IAudioClient2 {
	virtual HRESULT STDMETHODCALLTYPE GetSharedModeEnginePeriod(const WAVEFORMATEX *pFormat,
																UINT32 *pDefaultPeriodInFrames,
																UINT32 *pFundamentalPeriodInFrames,
																UINT32 *pMinPeriodInFrames,
																UINT32 *pMaxPeriodInFrames) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetCurrentSharedModeEnginePeriod(WAVEFORMATEX **ppFormat,
																	   UINT32 *pCurrentPeriodInFrames) = 0;
	virtual HRESULT STDMETHODCALLTYPE InitializeSharedAudioStream(DWORD StreamFlags, UINT32 PeriodInFrames,
																  const WAVEFORMATEX *pFormat,
																  LPCGUID AudioSessionGuid) = 0;
};

struct IAudioRenderClient : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetBuffer(UINT32 NumFramesRequested, BYTE **ppData) = 0;
	virtual HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 NumFramesWritten, DWORD dwFlags) = 0;
};

struct IAudioCaptureClient : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetBuffer(BYTE **ppData, UINT32 *pNumFramesToRead, DWORD *pdwFlags,
												UINT64 *pu64DevicePosition, UINT64 *pu64QPCPosition) = 0;
	virtual HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32 NumFramesRead) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetNextPacketSize(UINT32 *pNumFramesInNextPacket) = 0;
};

extern const IID IID_IAudioClient;
extern const IID IID_IAudioClient2;
extern const IID IID_IAudioClient3;
extern const IID IID_IAudioRenderClient;
extern const IID IID_IAudioCaptureClient;

static_assert(sizeof(AudioClientProperties) == 16);
