#pragma once

// The later text-system factory and the system's font fallback: which
// installed font shows a run of text that the requested family cannot.

#include "dwrite.h"

struct IDWriteFontFallback : IUnknown {
	// Maps the run from textPosition: *mappedLength units are shown by
	// *mappedFont (null when no installed font covers them).
	virtual HRESULT STDMETHODCALLTYPE MapCharacters(IDWriteTextAnalysisSource *analysisSource, UINT32 textPosition,
													UINT32 textLength, IDWriteFontCollection *baseFontCollection,
													WCHAR const *baseFamilyName, DWRITE_FONT_WEIGHT baseWeight,
													DWRITE_FONT_STYLE baseStyle, DWRITE_FONT_STRETCH baseStretch,
													UINT32 *mappedLength, IDWriteFont **mappedFont, FLOAT *scale) = 0;
};

struct IDWriteFactory1 : IDWriteFactory {};

struct IDWriteFactory2 : IDWriteFactory1 {
	virtual HRESULT STDMETHODCALLTYPE GetSystemFontFallback(IDWriteFontFallback **fontFallback) = 0;
};

extern const IID IID_IDWriteFactory2;
