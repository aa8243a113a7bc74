#include "platform/windows/fallback_text_analysis_source.h"

#include "core/os/memory.h"
#include "platform/windows/windows_utils.h"

FallbackTextAnalysisSource::FallbackTextAnalysisSource(const Char16String &p_text, const Char16String &p_locale,
													   bool p_rtl, IDWriteNumberSubstitution *p_number_substitution)
	: rtl(p_rtl), string(p_text), locale(p_locale), n_sub(p_number_substitution) {}

HRESULT FallbackTextAnalysisSource::QueryInterface(REFIID riid, void **ppvInterface) {
	if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDWriteTextAnalysisSource)) {
		AddRef();
		*ppvInterface = static_cast<IDWriteTextAnalysisSource *>(this);
		return S_OK;
	}
	*ppvInterface = nullptr;
	return E_NOINTERFACE;
}

ULONG FallbackTextAnalysisSource::AddRef() {
	return ref_count.increment();
}

ULONG FallbackTextAnalysisSource::Release() {
	const uint32_t left = ref_count.decrement();
	if (left == 0) {
		memdelete(this);
	}
	return left;
}

HRESULT FallbackTextAnalysisSource::GetTextAtPosition(UINT32 p_position, WCHAR const **r_text, UINT32 *r_length) {
	const UINT32 length = UINT32(string.length());
	if (length == 0 || p_position >= length) {
		*r_text = nullptr;
		*r_length = 0;
		return S_OK;
	}
	*r_text = WindowsUtils::wide(string) + p_position;
	*r_length = length - p_position;
	return S_OK;
}

HRESULT FallbackTextAnalysisSource::GetTextBeforePosition(UINT32 p_position, WCHAR const **r_text, UINT32 *r_length) {
	const UINT32 length = UINT32(string.length());
	if (p_position == 0 || length == 0 || p_position >= length) {
		*r_text = nullptr;
		*r_length = 0;
		return S_OK;
	}
	*r_text = WindowsUtils::wide(string);
	*r_length = p_position;
	return S_OK;
}

DWRITE_READING_DIRECTION FallbackTextAnalysisSource::GetParagraphReadingDirection() {
	return rtl ? DWRITE_READING_DIRECTION_RIGHT_TO_LEFT : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
}

HRESULT FallbackTextAnalysisSource::GetLocaleName(UINT32 p_position, UINT32 *r_length, WCHAR const **r_locale) {
	const UINT32 length = UINT32(string.length());
	*r_length = p_position < length ? length - p_position : 0;
	*r_locale = WindowsUtils::wide(locale);
	return S_OK;
}

HRESULT FallbackTextAnalysisSource::GetNumberSubstitution(UINT32 p_position, UINT32 *r_length,
														  IDWriteNumberSubstitution **r_substitution) {
	const UINT32 length = UINT32(string.length());
	*r_length = p_position < length ? length - p_position : 0;
	*r_substitution = n_sub;
	return S_OK;
}
