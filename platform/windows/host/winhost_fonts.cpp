// The host layer's text-system fonts: a factory whose system font collection
// is a live view of the families tests add, the families' localized names,
// fonts matched by weight, stretch and style, their faces and files (paths
// through a local file loader), number substitutions and a font fallback that
// reads the text, locale and direction back from the caller's analysis source.
// The table is guarded by one mutex; reference counts are atomic.

#include "winhost.h"

#include <windows.h>

#include <dwrite.h>
#include <dwrite_2.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

const IID IID_IDWriteFactory = {0xB859EE5A, 0xD838, 0x4B5B, {0xA2, 0xE8, 0x1A, 0xDC, 0x7D, 0x93, 0xDB, 0x48}};
const IID IID_IDWriteFactory2 = {0x0439FC60, 0xCA44, 0x4994, {0x8D, 0xEE, 0x3A, 0x9A, 0xF7, 0xB7, 0x32, 0xEC}};
const IID IID_IDWriteLocalFontFileLoader = {
		0xB2D9F3EC, 0xC9FE, 0x4A11, {0xA2, 0xEC, 0xD8, 0x62, 0x08, 0xF7, 0xC0, 0xA2}};
const IID IID_IDWriteTextAnalysisSource = {
		0x688E1A58, 0x5094, 0x47C8, {0xAD, 0xC8, 0xFB, 0xCE, 0xA6, 0x0A, 0xE9, 0x2B}};

namespace winhost_fonts_local {

constexpr HRESULT E_NOT_SUFFICIENT_BUFFER_HR = HRESULT(0x8007007AL);
constexpr HRESULT DWRITE_E_NOFONT_HR = HRESULT(0x88985002L);

struct FontFileRecord {
	std::u16string path; // Windows form.
	bool local = true;
};

struct FontFaceRecord {
	winhost::FontFaceSpec spec;
	std::vector<FontFileRecord> files;
};

struct FontFamilyRecord {
	std::vector<std::pair<std::u16string, std::u16string>> names;
	std::vector<FontFaceRecord> faces;
};

typedef std::shared_ptr<const FontFamilyRecord> FamilyPtr;

struct FontTable {
	std::mutex mutex;
	std::vector<FamilyPtr> families;
	std::vector<winhost::FontFallbackQuery> queries;
};

// Built on first use and never destroyed, so objects released during the
// process's exit can still reach it.
FontTable &font_table() {
	static FontTable *table = new FontTable;
	return *table;
}

std::atomic<int> live_objects{0};

HRESULT injected(const char *p_call) {
	return winhost::injected_failure(p_call) ? HRESULT(GetLastError()) : S_OK;
}

bool same_text_nocase(const std::u16string &p_a, const WCHAR *p_b) {
	size_t i = 0;
	for (; i < p_a.size() && p_b[i]; i++) {
		char16_t a = p_a[i], b = p_b[i];
		a = (a >= u'A' && a <= u'Z') ? char16_t(a + 32) : a;
		b = (b >= u'A' && b <= u'Z') ? char16_t(b + 32) : b;
		if (a != b) {
			return false;
		}
	}
	return i == p_a.size() && !p_b[i];
}

// The face of a family closest to the request: nearest stretch first, then
// the slant (an oblique face stands in for italic and the other way round
// before an upright one does), then nearest weight.
int best_face(const FontFamilyRecord &p_family, int p_weight, int p_stretch, int p_style) {
	int best = -1;
	long best_score = LONG_MAX;
	for (size_t i = 0; i < p_family.faces.size(); i++) {
		const winhost::FontFaceSpec &face = p_family.faces[i].spec;
		int slant = 0;
		if (face.style != p_style) {
			slant = (face.style == 0 || p_style == 0) ? 2 : 1;
		}
		const long score =
				long(std::abs(face.stretch - p_stretch)) * 100000 + slant * 10000 + std::abs(face.weight - p_weight);
		if (score < best_score) {
			best_score = score;
			best = int(i);
		}
	}
	return best;
}

bool covers(const winhost::FontFaceSpec &p_face, char32_t p_char) {
	for (const std::pair<char32_t, char32_t> &range : p_face.coverage) {
		if (p_char >= range.first && p_char <= range.second) {
			return true;
		}
	}
	return false;
}

// Reference counting and object accounting shared by the fake objects; each
// answers QueryInterface for IUnknown and its own interface identifier.
template <typename I>
class FontObject : public I {
	std::atomic<ULONG> refs{1};

protected:
	virtual bool answers(REFIID) const { return false; }

public:
	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override {
		if (IsEqualGUID(riid, IID_IUnknown) || answers(riid)) {
			AddRef();
			*ppvObject = static_cast<I *>(this);
			return S_OK;
		}
		*ppvObject = nullptr;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
	ULONG STDMETHODCALLTYPE Release() override {
		const ULONG left = --refs;
		if (left == 0) {
			delete this;
		}
		return left;
	}
	FontObject() { live_objects++; }
	virtual ~FontObject() { live_objects--; }
};

class LocalizedStrings : public FontObject<IDWriteLocalizedStrings> {
	FamilyPtr family;

public:
	explicit LocalizedStrings(FamilyPtr p_family) : family(std::move(p_family)) {}
	HRESULT STDMETHODCALLTYPE FindLocaleName(WCHAR const *localeName, UINT32 *index, BOOL *exists) override {
		if (HRESULT hr = injected("IDWriteLocalizedStrings::FindLocaleName"); hr != S_OK) {
			return hr;
		}
		*index = UINT_MAX;
		*exists = FALSE;
		for (size_t i = 0; i < family->names.size(); i++) {
			if (same_text_nocase(family->names[i].first, localeName)) {
				*index = UINT32(i);
				*exists = TRUE;
				break;
			}
		}
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetStringLength(UINT32 index, UINT32 *length) override {
		if (HRESULT hr = injected("IDWriteLocalizedStrings::GetStringLength"); hr != S_OK) {
			return hr;
		}
		if (index >= family->names.size()) {
			return E_INVALIDARG;
		}
		*length = UINT32(family->names[index].second.size());
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetString(UINT32 index, WCHAR *stringBuffer, UINT32 size) override {
		if (HRESULT hr = injected("IDWriteLocalizedStrings::GetString"); hr != S_OK) {
			return hr;
		}
		if (index >= family->names.size()) {
			return E_INVALIDARG;
		}
		const std::u16string &name = family->names[index].second;
		if (size <= name.size()) {
			return E_NOT_SUFFICIENT_BUFFER_HR;
		}
		std::memcpy(stringBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
		return S_OK;
	}
};

class LocalFileLoader : public FontObject<IDWriteLocalFontFileLoader> {
protected:
	bool answers(REFIID riid) const override { return IsEqualGUID(riid, IID_IDWriteLocalFontFileLoader); }

public:
	HRESULT STDMETHODCALLTYPE GetFilePathFromKey(void const *fontFileReferenceKey, UINT32 fontFileReferenceKeySize,
												 WCHAR *filePath, UINT32 filePathSize) override {
		if (HRESULT hr = injected("IDWriteLocalFontFileLoader::GetFilePathFromKey"); hr != S_OK) {
			return hr;
		}
		const std::u16string path(static_cast<const char16_t *>(fontFileReferenceKey),
								  fontFileReferenceKeySize / sizeof(char16_t));
		if (filePathSize <= path.size()) {
			return E_NOT_SUFFICIENT_BUFFER_HR;
		}
		std::memcpy(filePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
		return S_OK;
	}
};

// The loader of a font that lives elsewhere than in a file (in memory).
class OtherFileLoader : public FontObject<IDWriteFontFileLoader> {};

class FontFile : public FontObject<IDWriteFontFile> {
	FamilyPtr family; // Keeps the key alive.
	size_t face;
	size_t index;

	const FontFileRecord &file() const { return family->faces[face].files[index]; }

public:
	FontFile(FamilyPtr p_family, size_t p_face, size_t p_index)
		: family(std::move(p_family)), face(p_face), index(p_index) {}
	HRESULT STDMETHODCALLTYPE GetReferenceKey(void const **fontFileReferenceKey,
											  UINT32 *fontFileReferenceKeySize) override {
		*fontFileReferenceKey = file().path.c_str();
		*fontFileReferenceKeySize = UINT32(file().path.size() * sizeof(char16_t));
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetLoader(IDWriteFontFileLoader **fontFileLoader) override {
		if (HRESULT hr = injected("IDWriteFontFile::GetLoader"); hr != S_OK) {
			*fontFileLoader = nullptr;
			return hr;
		}
		if (file().local) {
			*fontFileLoader = new LocalFileLoader;
		} else {
			*fontFileLoader = new OtherFileLoader;
		}
		return S_OK;
	}
};

class FontFace : public FontObject<IDWriteFontFace> {
	FamilyPtr family;
	size_t face;

public:
	FontFace(FamilyPtr p_family, size_t p_face) : family(std::move(p_family)), face(p_face) {}
	HRESULT STDMETHODCALLTYPE GetFiles(UINT32 *numberOfFiles, IDWriteFontFile **fontFiles) override {
		if (HRESULT hr = injected("IDWriteFontFace::GetFiles"); hr != S_OK) {
			return hr;
		}
		const std::vector<FontFileRecord> &files = family->faces[face].files;
		if (!fontFiles) {
			*numberOfFiles = UINT32(files.size());
			return S_OK;
		}
		if (*numberOfFiles < files.size()) {
			return E_INVALIDARG;
		}
		for (size_t i = 0; i < files.size(); i++) {
			fontFiles[i] = new FontFile(family, face, i);
		}
		return S_OK;
	}
};

class Font : public FontObject<IDWriteFont> {
	FamilyPtr family;
	size_t face;

public:
	Font(FamilyPtr p_family, size_t p_face) : family(std::move(p_family)), face(p_face) {}
	HRESULT STDMETHODCALLTYPE CreateFontFace(IDWriteFontFace **fontFace) override {
		*fontFace = nullptr;
		if (HRESULT hr = injected("IDWriteFont::CreateFontFace"); hr != S_OK) {
			return hr;
		}
		*fontFace = new FontFace(family, face);
		return S_OK;
	}
};

class FontFamily : public FontObject<IDWriteFontFamily> {
	FamilyPtr family;

public:
	explicit FontFamily(FamilyPtr p_family) : family(std::move(p_family)) {}
	HRESULT STDMETHODCALLTYPE GetFamilyNames(IDWriteLocalizedStrings **names) override {
		*names = nullptr;
		if (HRESULT hr = injected("IDWriteFontFamily::GetFamilyNames"); hr != S_OK) {
			return hr;
		}
		*names = new LocalizedStrings(family);
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetFirstMatchingFont(DWRITE_FONT_WEIGHT weight, DWRITE_FONT_STRETCH stretch,
												   DWRITE_FONT_STYLE style, IDWriteFont **matchingFont) override {
		*matchingFont = nullptr;
		if (HRESULT hr = injected("IDWriteFontFamily::GetFirstMatchingFont"); hr != S_OK) {
			return hr;
		}
		const int face = best_face(*family, int(weight), int(stretch), int(style));
		if (face < 0) {
			return DWRITE_E_NOFONT_HR;
		}
		*matchingFont = new Font(family, size_t(face));
		return S_OK;
	}
};

// The family at a position of the table, or none.
FamilyPtr family_at(UINT32 p_index) {
	FontTable &table = font_table();
	std::lock_guard lock(table.mutex);
	return p_index < table.families.size() ? table.families[p_index] : nullptr;
}

// The position of the family with a name in any locale, or -1.
int find_family(const WCHAR *p_name) {
	FontTable &table = font_table();
	std::lock_guard lock(table.mutex);
	for (size_t i = 0; i < table.families.size(); i++) {
		for (const auto &name : table.families[i]->names) {
			if (same_text_nocase(name.second, p_name)) {
				return int(i);
			}
		}
	}
	return -1;
}

class FontCollection : public FontObject<IDWriteFontCollection> {
public:
	UINT32 STDMETHODCALLTYPE GetFontFamilyCount() override {
		std::lock_guard lock(font_table().mutex);
		return UINT32(font_table().families.size());
	}
	HRESULT STDMETHODCALLTYPE GetFontFamily(UINT32 index, IDWriteFontFamily **fontFamily) override {
		*fontFamily = nullptr;
		if (HRESULT hr = injected("IDWriteFontCollection::GetFontFamily"); hr != S_OK) {
			return hr;
		}
		FamilyPtr family = family_at(index);
		if (!family) {
			return E_INVALIDARG;
		}
		*fontFamily = new FontFamily(std::move(family));
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE FindFamilyName(WCHAR const *familyName, UINT32 *index, BOOL *exists) override {
		if (HRESULT hr = injected("IDWriteFontCollection::FindFamilyName"); hr != S_OK) {
			return hr;
		}
		const int found = find_family(familyName);
		*index = found < 0 ? UINT_MAX : UINT32(found);
		*exists = found >= 0;
		return S_OK;
	}
};

class NumberSubstitution : public FontObject<IDWriteNumberSubstitution> {};

// The code point at a position of UTF-16 text, and how many units it takes.
char32_t code_point_at(const WCHAR *p_text, UINT32 p_length, UINT32 p_at, UINT32 &r_units) {
	const char16_t lead = p_text[p_at];
	if (lead >= 0xD800 && lead <= 0xDBFF && p_at + 1 < p_length && p_text[p_at + 1] >= 0xDC00 &&
		p_text[p_at + 1] <= 0xDFFF) {
		r_units = 2;
		return 0x10000 + ((char32_t(lead) - 0xD800) << 10) + (char32_t(p_text[p_at + 1]) - 0xDC00);
	}
	r_units = 1;
	return lead;
}

// The family and face that show a character: the base family's matching face
// when it covers it, else the matching face of the first family that does.
bool pick_fallback(const WCHAR *p_base, char32_t p_char, int p_weight, int p_stretch, int p_style, FamilyPtr &r_family,
				   int &r_face) {
	std::vector<FamilyPtr> candidates;
	const int base = p_base ? find_family(p_base) : -1;
	if (base >= 0) {
		candidates.push_back(family_at(UINT32(base)));
	}
	{
		std::lock_guard lock(font_table().mutex);
		candidates.insert(candidates.end(), font_table().families.begin(), font_table().families.end());
	}
	for (const FamilyPtr &family : candidates) {
		const int face = best_face(*family, p_weight, p_stretch, p_style);
		if (face >= 0 && covers(family->faces[size_t(face)].spec, p_char)) {
			r_family = family;
			r_face = face;
			return true;
		}
	}
	return false;
}

class FontFallback : public FontObject<IDWriteFontFallback> {
public:
	HRESULT STDMETHODCALLTYPE MapCharacters(IDWriteTextAnalysisSource *analysisSource, UINT32 textPosition,
											UINT32 textLength, IDWriteFontCollection *, WCHAR const *baseFamilyName,
											DWRITE_FONT_WEIGHT baseWeight, DWRITE_FONT_STYLE baseStyle,
											DWRITE_FONT_STRETCH baseStretch, UINT32 *mappedLength,
											IDWriteFont **mappedFont, FLOAT *scale) override {
		*mappedFont = nullptr;
		*mappedLength = 0;
		*scale = 1.0f;
		if (HRESULT hr = injected("IDWriteFontFallback::MapCharacters"); hr != S_OK) {
			return hr;
		}
		const WCHAR *text = nullptr;
		UINT32 available = 0;
		analysisSource->GetTextAtPosition(textPosition, &text, &available);
		const UINT32 length = std::min(textLength, available);
		const WCHAR *locale = nullptr;
		UINT32 locale_length = 0;
		analysisSource->GetLocaleName(textPosition, &locale_length, &locale);
		IDWriteNumberSubstitution *substitution = nullptr;
		UINT32 substitution_length = 0;
		analysisSource->GetNumberSubstitution(textPosition, &substitution_length, &substitution);

		winhost::FontFallbackQuery query;
		query.text = length ? winhost::narrow(text, length) : std::string();
		query.locale = locale ? winhost::narrow(locale) : std::string();
		query.right_to_left = analysisSource->GetParagraphReadingDirection() == DWRITE_READING_DIRECTION_RIGHT_TO_LEFT;
		query.number_substitution = substitution != nullptr;
		query.base_family = baseFamilyName ? winhost::narrow(baseFamilyName) : std::string();
		query.weight = int(baseWeight);
		query.stretch = int(baseStretch);
		query.style = int(baseStyle);
		{
			std::lock_guard lock(font_table().mutex);
			font_table().queries.push_back(query);
		}
		if (length == 0) {
			return S_OK;
		}
		UINT32 units = 0;
		const char32_t first = code_point_at(text, length, 0, units);
		FamilyPtr family;
		int face = -1;
		const bool found =
				pick_fallback(baseFamilyName, first, int(baseWeight), int(baseStretch), int(baseStyle), family, face);
		// The run goes on while the same answer holds: the picked face shows
		// the next character, or still no font does.
		UINT32 mapped = units;
		while (mapped < length) {
			const char32_t next = code_point_at(text, length, mapped, units);
			FamilyPtr other;
			int other_face = -1;
			const bool same_run = found ? covers(family->faces[size_t(face)].spec, next)
										: !pick_fallback(baseFamilyName, next, int(baseWeight), int(baseStretch),
														 int(baseStyle), other, other_face);
			if (!same_run) {
				break;
			}
			mapped += units;
		}
		*mappedLength = mapped;
		if (found) {
			*mappedFont = new Font(family, size_t(face));
		}
		return S_OK;
	}
};

class Factory : public FontObject<IDWriteFactory2> {
protected:
	bool answers(REFIID riid) const override {
		if (IsEqualGUID(riid, IID_IDWriteFactory)) {
			return true;
		}
		return IsEqualGUID(riid, IID_IDWriteFactory2) &&
			   !winhost::injected_failure("IDWriteFactory::QueryInterface(IDWriteFactory2)");
	}

public:
	HRESULT STDMETHODCALLTYPE GetSystemFontCollection(IDWriteFontCollection **fontCollection, BOOL) override {
		*fontCollection = nullptr;
		if (HRESULT hr = injected("IDWriteFactory::GetSystemFontCollection"); hr != S_OK) {
			return hr;
		}
		*fontCollection = new FontCollection;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE CreateNumberSubstitution(DWRITE_NUMBER_SUBSTITUTION_METHOD, WCHAR const *, BOOL,
													   IDWriteNumberSubstitution **numberSubstitution) override {
		*numberSubstitution = nullptr;
		if (HRESULT hr = injected("IDWriteFactory::CreateNumberSubstitution"); hr != S_OK) {
			return hr;
		}
		*numberSubstitution = new NumberSubstitution;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE GetSystemFontFallback(IDWriteFontFallback **fontFallback) override {
		*fontFallback = nullptr;
		if (HRESULT hr = injected("IDWriteFactory2::GetSystemFontFallback"); hr != S_OK) {
			return hr;
		}
		*fontFallback = new FontFallback;
		return S_OK;
	}
};

} // namespace winhost_fonts_local

HRESULT DWriteCreateFactory(DWRITE_FACTORY_TYPE, REFIID iid, IUnknown **factory) {
	*factory = nullptr;
	if (HRESULT hr = winhost_fonts_local::injected("DWriteCreateFactory"); hr != S_OK) {
		return hr;
	}
	auto *created = new winhost_fonts_local::Factory;
	HRESULT hr = created->QueryInterface(iid, reinterpret_cast<void **>(factory));
	created->Release();
	return hr;
}

namespace winhost {

void fonts_reset() {
	winhost_fonts_local::FontTable &table = winhost_fonts_local::font_table();
	std::lock_guard lock(table.mutex);
	table.families.clear();
	table.queries.clear();
}

void fonts_add_family(const FontFamilySpec &p_family) {
	auto family = std::make_shared<winhost_fonts_local::FontFamilyRecord>();
	for (const auto &name : p_family.names) {
		family->names.emplace_back(widen(name.first), widen(name.second));
	}
	for (const FontFaceSpec &spec : p_family.faces) {
		winhost_fonts_local::FontFaceRecord face;
		face.spec = spec;
		for (const std::string &path : spec.files) {
			face.files.push_back({path.empty() ? std::u16string() : to_windows_path(path), !path.empty()});
		}
		family->faces.push_back(std::move(face));
	}
	winhost_fonts_local::FontTable &table = winhost_fonts_local::font_table();
	std::lock_guard lock(table.mutex);
	table.families.push_back(std::move(family));
}

std::vector<FontFallbackQuery> fonts_fallback_queries() {
	winhost_fonts_local::FontTable &table = winhost_fonts_local::font_table();
	std::lock_guard lock(table.mutex);
	return table.queries;
}

int fonts_live_objects() {
	return winhost_fonts_local::live_objects;
}

} // namespace winhost
