#pragma once

// The text that one system font fallback query maps: the text, its locale, its
// paragraph direction and the locale's number substitution, as the text
// system asks for them while it picks fonts. Created with a count of 1 for one
// query; the creator releases it afterwards, and the last release deletes it.
// Pointers it hands out stay valid while it lives. Reference counting is
// atomic; the rest is read-only after construction.

#include "core/string/ustring.h"
#include "core/templates/safe_refcount.h"

#include "platform/windows/windows_system.h"

#include <dwrite.h>

class FallbackTextAnalysisSource : public IDWriteTextAnalysisSource {
	AtomicCounter<uint32_t> ref_count{1};
	bool rtl = false;
	Char16String string;
	Char16String locale;
	IDWriteNumberSubstitution *n_sub = nullptr;

public:
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvInterface) override;
	ULONG STDMETHODCALLTYPE AddRef() override;
	ULONG STDMETHODCALLTYPE Release() override;
	// The text from a position to its end; none at or past the end.
	HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 p_position, WCHAR const **r_text, UINT32 *r_length) override;
	// The text before a position; none at the start or at or past the end.
	HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 p_position, WCHAR const **r_text, UINT32 *r_length) override;
	DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override;
	// The one locale of the whole text, for the rest of it from the position.
	HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 p_position, UINT32 *r_length, WCHAR const **r_locale) override;
	// The number substitution of the whole text, handed out without a reference.
	HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 p_position, UINT32 *r_length,
													IDWriteNumberSubstitution **r_substitution) override;

	// The number substitution is borrowed: the caller keeps it alive for the query.
	FallbackTextAnalysisSource(const Char16String &p_text, const Char16String &p_locale, bool p_rtl,
							   IDWriteNumberSubstitution *p_number_substitution);
	virtual ~FallbackTextAnalysisSource() = default;
};
