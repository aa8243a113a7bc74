// Capture devices through Media Foundation: every video capture source, its
// friendly name and the frame sizes and rates of every media type of every
// stream. COM and Media Foundation are started and stopped around each call.

#include "kestro_cpp/binding/engine_calls.h"
#include "kestro_cpp/hw_list.h"
#include "kestro_cpp/platform/hresult_text.h"

#include <mfapi.h>
#include <mfidl.h>
#include <mfobjects.h>
#include <objbase.h>
#include <windows.h>

namespace kestro {

namespace hw_list_mf_local {

// Prints the message and the code when the code is a failure.
bool failed(HRESULT p_code, const char *p_message) {
	if (p_code >= 0) {
		return false;
	}
	engine::printerr(hresult_text(p_code, p_message).c_str());
	return true;
}

template <typename T>
void release(T *&p_interface) {
	if (p_interface != nullptr) {
		p_interface->Release();
		p_interface = nullptr;
	}
}

std::string utf8_of(const wchar_t *p_text) {
	const int size = WideCharToMultiByte(CP_UTF8, 0, p_text, -1, nullptr, 0, nullptr, nullptr);
	std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
	if (size > 1) {
		WideCharToMultiByte(CP_UTF8, 0, p_text, -1, text.data(), size, nullptr, nullptr);
	}
	return text;
}

void add_media_types(IMFMediaTypeHandler *p_handler, std::vector<RawMode> &r_modes) {
	DWORD count = 0;
	if (FAILED(p_handler->GetMediaTypeCount(&count))) {
		return;
	}
	for (DWORD i = 0; i < count; i++) {
		IMFMediaType *type = nullptr;
		if (FAILED(p_handler->GetMediaTypeByIndex(i, &type))) {
			continue;
		}
		UINT64 size = 0;
		UINT64 rate = 0;
		if (FAILED(type->GetUINT64(MF_MT_FRAME_SIZE, &size))) {
			size = 0;
		}
		if (SUCCEEDED(type->GetUINT64(MF_MT_FRAME_RATE, &rate))) {
			r_modes.push_back({uint32_t(size >> 32), uint32_t(size), uint32_t(rate >> 32), uint32_t(rate)});
		}
		release(type);
	}
}

void add_stream_modes(IMFPresentationDescriptor *p_descriptor, std::vector<RawMode> &r_modes) {
	DWORD streams = 0;
	if (FAILED(p_descriptor->GetStreamDescriptorCount(&streams))) {
		return;
	}
	for (DWORD i = 0; i < streams; i++) {
		BOOL selected = FALSE;
		IMFStreamDescriptor *stream = nullptr;
		IMFMediaTypeHandler *handler = nullptr;
		if (SUCCEEDED(p_descriptor->GetStreamDescriptorByIndex(i, &selected, &stream)) &&
			SUCCEEDED(stream->GetMediaTypeHandler(&handler))) {
			add_media_types(handler, r_modes);
		}
		release(handler);
		release(stream);
	}
}

// One device; false when its source cannot be activated or described.
bool read_device(IMFActivate *p_device, int32_t p_index, CaptureDevice &r_device) {
	WCHAR *name = nullptr;
	UINT32 length = 0;
	if (SUCCEEDED(p_device->GetAllocatedString(MF_DEVSOURCE_ATTRIBUTE_FRIENDLY_NAME, &name, &length))) {
		r_device.index = p_index;
		r_device.name = utf8_of(name);
		CoTaskMemFree(name);
	}
	IMFMediaSource *source = nullptr;
	if (FAILED(p_device->ActivateObject(IID_PPV_ARGS(&source)))) {
		return false;
	}
	IMFPresentationDescriptor *descriptor = nullptr;
	const bool described = SUCCEEDED(source->CreatePresentationDescriptor(&descriptor));
	if (described) {
		add_stream_modes(descriptor, r_device.modes);
		release(descriptor);
	}
	source->Shutdown();
	release(source);
	return described;
}

void enumerate_sources(std::vector<CaptureDevice> &r_devices) {
	IMFAttributes *attributes = nullptr;
	IMFActivate **devices = nullptr;
	UINT32 count = 0;
	HRESULT code = MFCreateAttributes(&attributes, 1);
	if (SUCCEEDED(code)) {
		code = attributes->SetGUID(MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE, MF_DEVSOURCE_ATTRIBUTE_SOURCE_TYPE_VIDCAP_GUID);
	}
	if (SUCCEEDED(code)) {
		code = MFEnumDeviceSources(attributes, &devices, &count);
	}
	release(attributes);
	if (failed(code, "Failed to enumerate video devices.")) {
		return;
	}
	for (UINT32 i = 0; i < count; i++) {
		CaptureDevice device;
		if (read_device(devices[i], int32_t(i), device)) {
			r_devices.push_back(std::move(device));
		}
		devices[i]->Release();
	}
	if (count > 0) {
		CoTaskMemFree(devices);
	}
}

} // namespace hw_list_mf_local

bool enumerate_capture_devices(std::vector<CaptureDevice> &r_devices) {
	using namespace hw_list_mf_local;
	const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
	if (com != RPC_E_CHANGED_MODE && failed(com, "Failed to initialize COM library.")) {
		return false;
	}
	const bool com_started = SUCCEEDED(com);
	if (failed(MFStartup(MF_VERSION, MFSTARTUP_FULL), "Failed to start Media Foundation.")) {
		if (com_started) {
			CoUninitialize();
		}
		return false;
	}
	enumerate_sources(r_devices);
	MFShutdown();
	if (com_started) {
		CoUninitialize();
	}
	return true;
}

} // namespace kestro
