#pragma once

// The text system's font interfaces: the factory, the system font collection,
// its families with their localized names, the fonts of a family by weight,
// stretch and style, their faces and the files behind them, and the text
// analysis source that callers implement for font fallback.
//
// Only the methods the Windows OS layer calls are declared. The host layer's
// font collection is the only implementation of these interfaces here, so
// beyond IUnknown their method order is this header's own, except for
// IDWriteTextAnalysisSource, which the engine implements: it keeps the
// system's full method order.

#include "combaseapi.h"

typedef float FLOAT;

typedef enum DWRITE_FACTORY_TYPE {
	DWRITE_FACTORY_TYPE_SHARED,
	DWRITE_FACTORY_TYPE_ISOLATED,
} DWRITE_FACTORY_TYPE;

typedef enum DWRITE_FONT_WEIGHT {
	DWRITE_FONT_WEIGHT_THIN = 100,
	DWRITE_FONT_WEIGHT_EXTRA_LIGHT = 200,
	DWRITE_FONT_WEIGHT_LIGHT = 300,
	DWRITE_FONT_WEIGHT_SEMI_LIGHT = 350,
	DWRITE_FONT_WEIGHT_NORMAL = 400,
	DWRITE_FONT_WEIGHT_MEDIUM = 500,
	DWRITE_FONT_WEIGHT_SEMI_BOLD = 600,
	DWRITE_FONT_WEIGHT_BOLD = 700,
	DWRITE_FONT_WEIGHT_EXTRA_BOLD = 800,
	DWRITE_FONT_WEIGHT_BLACK = 900,
	DWRITE_FONT_WEIGHT_EXTRA_BLACK = 950,
} DWRITE_FONT_WEIGHT;

typedef enum DWRITE_FONT_STRETCH {
	DWRITE_FONT_STRETCH_UNDEFINED = 0,
	DWRITE_FONT_STRETCH_ULTRA_CONDENSED = 1,
	DWRITE_FONT_STRETCH_EXTRA_CONDENSED = 2,
	DWRITE_FONT_STRETCH_CONDENSED = 3,
	DWRITE_FONT_STRETCH_SEMI_CONDENSED = 4,
	DWRITE_FONT_STRETCH_NORMAL = 5,
	DWRITE_FONT_STRETCH_SEMI_EXPANDED = 6,
	DWRITE_FONT_STRETCH_EXPANDED = 7,
	DWRITE_FONT_STRETCH_EXTRA_EXPANDED = 8,
	DWRITE_FONT_STRETCH_ULTRA_EXPANDED = 9,
} DWRITE_FONT_STRETCH;

typedef enum DWRITE_FONT_STYLE {
	DWRITE_FONT_STYLE_NORMAL,
	DWRITE_FONT_STYLE_OBLIQUE,
	DWRITE_FONT_STYLE_ITALIC,
} DWRITE_FONT_STYLE;

typedef enum DWRITE_READING_DIRECTION {
	DWRITE_READING_DIRECTION_LEFT_TO_RIGHT = 0,
	DWRITE_READING_DIRECTION_RIGHT_TO_LEFT = 1,
} DWRITE_READING_DIRECTION;

typedef enum DWRITE_NUMBER_SUBSTITUTION_METHOD {
	DWRITE_NUMBER_SUBSTITUTION_METHOD_FROM_CULTURE,
	DWRITE_NUMBER_SUBSTITUTION_METHOD_CONTEXTUAL,
	DWRITE_NUMBER_SUBSTITUTION_METHOD_NONE,
	DWRITE_NUMBER_SUBSTITUTION_METHOD_NATIONAL,
	DWRITE_NUMBER_SUBSTITUTION_METHOD_TRADITIONAL,
} DWRITE_NUMBER_SUBSTITUTION_METHOD;

// Names of one thing in several locales ("en-us" → "Arial").
struct IDWriteLocalizedStrings : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE FindLocaleName(WCHAR const *localeName, UINT32 *index, BOOL *exists) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetStringLength(UINT32 index, UINT32 *length) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetString(UINT32 index, WCHAR *stringBuffer, UINT32 size) = 0;
};

// Loads font files from their reference keys; a local loader also tells the
// file's path.
struct IDWriteFontFileLoader : IUnknown {};

struct IDWriteLocalFontFileLoader : IDWriteFontFileLoader {
	virtual HRESULT STDMETHODCALLTYPE GetFilePathFromKey(void const *fontFileReferenceKey,
														 UINT32 fontFileReferenceKeySize, WCHAR *filePath,
														 UINT32 filePathSize) = 0;
};

struct IDWriteFontFile : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetReferenceKey(void const **fontFileReferenceKey,
													  UINT32 *fontFileReferenceKeySize) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetLoader(IDWriteFontFileLoader **fontFileLoader) = 0;
};

struct IDWriteFontFace : IUnknown {
	// With a null array, only the count is written.
	virtual HRESULT STDMETHODCALLTYPE GetFiles(UINT32 *numberOfFiles, IDWriteFontFile **fontFiles) = 0;
};

struct IDWriteFont : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE CreateFontFace(IDWriteFontFace **fontFace) = 0;
};

struct IDWriteFontFamily : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetFamilyNames(IDWriteLocalizedStrings **names) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetFirstMatchingFont(DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STRETCH stretch,
														   DWRITE_FONT_STYLE style, IDWriteFont **matchingFont) = 0;
};

struct IDWriteFontCollection : IUnknown {
	virtual UINT32 STDMETHODCALLTYPE GetFontFamilyCount() = 0;
	virtual HRESULT STDMETHODCALLTYPE GetFontFamily(UINT32 index, IDWriteFontFamily **fontFamily) = 0;
	// Any of a family's localized names matches, without regard to case.
	virtual HRESULT STDMETHODCALLTYPE FindFamilyName(WCHAR const *familyName, UINT32 *index, BOOL *exists) = 0;
};

struct IDWriteNumberSubstitution : IUnknown {};

// The text that font fallback maps, as the caller provides it. Pointers handed
// out stay valid for the caller's object's lifetime.
struct IDWriteTextAnalysisSource : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 textPosition, WCHAR const **textString,
														UINT32 *textLength) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 textPosition, WCHAR const **textString,
															UINT32 *textLength) = 0;
	virtual DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() = 0;
	virtual HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32 textPosition, UINT32 *textLength,
													WCHAR const **localeName) = 0;
	virtual HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32 textPosition, UINT32 *textLength,
															IDWriteNumberSubstitution **numberSubstitution) = 0;
};

struct IDWriteFactory : IUnknown {
	virtual HRESULT STDMETHODCALLTYPE GetSystemFontCollection(IDWriteFontCollection **fontCollection,
															  BOOL checkForUpdates) = 0;
	virtual HRESULT STDMETHODCALLTYPE CreateNumberSubstitution(DWRITE_NUMBER_SUBSTITUTION_METHOD substitutionMethod,
															   WCHAR const *localeName, BOOL ignoreUserOverride,
															   IDWriteNumberSubstitution **numberSubstitution) = 0;
};

extern const IID IID_IDWriteFactory;
extern const IID IID_IDWriteLocalFontFileLoader;
extern const IID IID_IDWriteTextAnalysisSource;

HRESULT DWriteCreateFactory(DWRITE_FACTORY_TYPE factoryType, REFIID iid, IUnknown **factory);
