// System fonts through the text system: the installed families, the file of a
// family's face by weight, width and slant, and the fonts the system falls back
// to for text a family cannot show. The factory and the collection come from
// `initialize`; the queries keep no state and may run on any thread.

#include "platform/windows/os_windows.h"

#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"
#include "platform/windows/fallback_text_analysis_source.h"
#include "platform/windows/windows_utils.h"
#include "servers/text_server.h"

#include <dwrite.h>
#include <dwrite_2.h>

namespace os_windows_fonts_local {

// Holds one reference to a text-system object and releases it when it goes.
template <typename T>
class ComRef {
	T *object = nullptr;

public:
	T *operator->() const { return object; }
	T *get() const { return object; }
	bool is_null() const { return object == nullptr; }
	// Drops the object held and gives the slot for a call to fill.
	T **reference() {
		if (object) {
			object->Release();
			object = nullptr;
		}
		return &object;
	}
	void **void_reference() { return reinterpret_cast<void **>(reference()); }

	ComRef() = default;
	ComRef(const ComRef &) = delete;
	ComRef &operator=(const ComRef &) = delete;
	~ComRef() { reference(); }
};

// The longest path a local font file can have, in UTF-16 units.
constexpr UINT32 MAX_FONT_PATH = 32767;

LPCWSTR wide_literal(const char16_t *p_text) {
	return reinterpret_cast<LPCWSTR>(p_text);
}

// The family a generic name stands for; other names unchanged.
String resolve_font_name(const String &p_font_name) {
	static const char *const GENERIC_NAMES[][2] = {
			{"sans-serif", "Arial"},	  {"serif", "Times New Roman"}, {"monospace", "Courier New"},
			{"cursive", "Comic Sans MS"}, {"fantasy", "Gabriola"},
	};
	const String lower = p_font_name.to_lower();
	for (const auto &generic : GENERIC_NAMES) {
		if (lower == generic[0]) {
			return generic[1];
		}
	}
	return p_font_name;
}

DWRITE_FONT_WEIGHT map_weight(int p_weight) {
	static const struct {
		int below;
		DWRITE_FONT_WEIGHT weight;
	} STEPS[] = {
			{150, DWRITE_FONT_WEIGHT_THIN},		  {250, DWRITE_FONT_WEIGHT_EXTRA_LIGHT},
			{325, DWRITE_FONT_WEIGHT_LIGHT},	  {375, DWRITE_FONT_WEIGHT_SEMI_LIGHT},
			{450, DWRITE_FONT_WEIGHT_NORMAL},	  {550, DWRITE_FONT_WEIGHT_MEDIUM},
			{650, DWRITE_FONT_WEIGHT_SEMI_BOLD},  {750, DWRITE_FONT_WEIGHT_BOLD},
			{850, DWRITE_FONT_WEIGHT_EXTRA_BOLD}, {925, DWRITE_FONT_WEIGHT_BLACK},
	};
	for (const auto &step : STEPS) {
		if (p_weight < step.below) {
			return step.weight;
		}
	}
	return DWRITE_FONT_WEIGHT_EXTRA_BLACK;
}

DWRITE_FONT_STRETCH map_stretch(int p_stretch) {
	static const struct {
		int below;
		DWRITE_FONT_STRETCH stretch;
	} STEPS[] = {
			{56, DWRITE_FONT_STRETCH_ULTRA_CONDENSED}, {69, DWRITE_FONT_STRETCH_EXTRA_CONDENSED},
			{81, DWRITE_FONT_STRETCH_CONDENSED},	   {93, DWRITE_FONT_STRETCH_SEMI_CONDENSED},
			{106, DWRITE_FONT_STRETCH_NORMAL},		   {137, DWRITE_FONT_STRETCH_SEMI_EXPANDED},
			{144, DWRITE_FONT_STRETCH_EXPANDED},	   {162, DWRITE_FONT_STRETCH_EXTRA_EXPANDED},
	};
	for (const auto &step : STEPS) {
		if (p_stretch < step.below) {
			return step.stretch;
		}
	}
	return DWRITE_FONT_STRETCH_ULTRA_EXPANDED;
}

DWRITE_FONT_STYLE map_style(bool p_italic) {
	return p_italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL;
}

// The path of a font file when a local loader knows it, with "/" separators
// and the file name in the letter case it has on disk; empty otherwise.
String font_file_path(IDWriteFontFile *p_file) {
	const void *key = nullptr;
	UINT32 key_size = 0;
	ComRef<IDWriteFontFileLoader> loader;
	ComRef<IDWriteLocalFontFileLoader> local_loader;
	if (FAILED(p_file->GetReferenceKey(&key, &key_size)) || FAILED(p_file->GetLoader(loader.reference())) ||
		loader.is_null() ||
		FAILED(loader->QueryInterface(IID_IDWriteLocalFontFileLoader, local_loader.void_reference())) ||
		local_loader.is_null()) {
		return String();
	}
	Char16String buffer;
	buffer.resize(MAX_FONT_PATH);
	buffer.ptrw()[0] = 0;
	if (FAILED(local_loader->GetFilePathFromKey(key, key_size, WindowsUtils::wide_w(buffer.ptrw()), MAX_FONT_PATH))) {
		return String();
	}
	buffer.ptrw()[MAX_FONT_PATH - 1] = 0;
	String path = WindowsUtils::from_wide(WindowsUtils::wide(buffer)).replace("\\", "/");
	WIN32_FIND_DATAW found;
	HANDLE find = FindFirstFileW(WindowsUtils::wide(path.utf16()), &found);
	if (find != INVALID_HANDLE_VALUE) {
		path = path.get_base_dir().path_join(WindowsUtils::from_wide(found.cFileName));
		FindClose(find);
	}
	return path;
}

// The paths of a face's files, in file order; only the first that yields one
// when p_first_only.
Vector<String> font_face_paths(IDWriteFontFace *p_face, bool p_first_only) {
	Vector<String> paths;
	UINT32 count = 0;
	if (FAILED(p_face->GetFiles(&count, nullptr)) || count == 0) {
		return paths;
	}
	Vector<IDWriteFontFile *> files;
	files.resize(count);
	files.fill(nullptr);
	if (SUCCEEDED(p_face->GetFiles(&count, files.ptrw()))) {
		for (IDWriteFontFile *file : files) {
			if (!file || (p_first_only && !paths.is_empty())) {
				continue;
			}
			const String path = font_file_path(file);
			if (!path.is_empty()) {
				paths.push_back(path);
			}
		}
	}
	for (IDWriteFontFile *file : files) {
		if (file) {
			file->Release();
		}
	}
	return paths;
}

Vector<String> font_paths(IDWriteFont *p_font, bool p_first_only) {
	ComRef<IDWriteFontFace> face;
	if (FAILED(p_font->CreateFontFace(face.reference())) || face.is_null()) {
		return Vector<String>();
	}
	return font_face_paths(face.get(), p_first_only);
}

} // namespace os_windows_fonts_local

void OS_Windows::initialize_dwrite() {
	release_dwrite();
	HRESULT hr = DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, IID_IDWriteFactory,
									 reinterpret_cast<IUnknown **>(&dwrite_factory));
	if (SUCCEEDED(hr) && dwrite_factory) {
		hr = dwrite_factory->GetSystemFontCollection(&font_collection, FALSE);
		if (SUCCEEDED(hr) && font_collection) {
			dwrite_init = true;
			hr = dwrite_factory->QueryInterface(IID_IDWriteFactory2, reinterpret_cast<void **>(&dwrite_factory2));
			if (SUCCEEDED(hr) && dwrite_factory2) {
				hr = dwrite_factory2->GetSystemFontFallback(&system_font_fallback);
				dwrite2_init = SUCCEEDED(hr) && system_font_fallback;
			}
		}
	}
	if (!dwrite_init) {
		print_verbose("Unable to load IDWriteFactory, system font support is disabled.");
	} else if (!dwrite2_init) {
		print_verbose("Unable to load IDWriteFactory2, automatic system font fallback is disabled.");
	}
}

void OS_Windows::release_dwrite() {
	IUnknown *objects[] = {dwrite_factory2, font_collection, system_font_fallback, dwrite_factory};
	for (IUnknown *object : objects) {
		if (object) {
			object->Release();
		}
	}
	dwrite_factory2 = nullptr;
	font_collection = nullptr;
	system_font_fallback = nullptr;
	dwrite_factory = nullptr;
	dwrite_init = false;
	dwrite2_init = false;
}

Vector<String> OS_Windows::get_system_fonts() const {
	using os_windows_fonts_local::ComRef;
	Vector<String> names;
	if (!dwrite_init) {
		return names;
	}
	HashSet<String> seen;
	const UINT32 family_count = font_collection->GetFontFamilyCount();
	for (UINT32 i = 0; i < family_count; i++) {
		ComRef<IDWriteFontFamily> family;
		HRESULT hr = font_collection->GetFontFamily(i, family.reference());
		ERR_CONTINUE((((HRESULT)(hr)) < 0) || family.is_null());
		ComRef<IDWriteLocalizedStrings> family_names;
		hr = family->GetFamilyNames(family_names.reference());
		ERR_CONTINUE((((HRESULT)(hr)) < 0) || family_names.is_null());
		UINT32 index = 0;
		BOOL exists = FALSE;
		hr = family_names->FindLocaleName(os_windows_fonts_local::wide_literal(u"en-us"), &index, &exists);
		ERR_CONTINUE((((HRESULT)(hr)) < 0));
		UINT32 length = 0;
		hr = family_names->GetStringLength(index, &length);
		ERR_CONTINUE((((HRESULT)(hr)) < 0));
		Char16String name;
		name.resize(int64_t(length) + 1);
		hr = family_names->GetString(index, WindowsUtils::wide_w(name.ptrw()), length + 1);
		ERR_CONTINUE((((HRESULT)(hr)) < 0));
		const String family_name = WindowsUtils::from_wide(WindowsUtils::wide(name), int(length));
		if (!seen.has(family_name)) {
			seen.insert(family_name);
			names.push_back(family_name);
		}
	}
	return names;
}

String OS_Windows::get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const {
	using os_windows_fonts_local::ComRef;
	if (!dwrite_init) {
		return String();
	}
	const Char16String family_name = os_windows_fonts_local::resolve_font_name(p_font_name).utf16();
	UINT32 index = 0;
	BOOL exists = FALSE;
	HRESULT hr = font_collection->FindFamilyName(WindowsUtils::wide(family_name), &index, &exists);
	if (FAILED(hr) || !exists) {
		return String();
	}
	ComRef<IDWriteFontFamily> family;
	ComRef<IDWriteFont> font;
	if (FAILED(font_collection->GetFontFamily(index, family.reference())) || family.is_null() ||
		FAILED(family->GetFirstMatchingFont(os_windows_fonts_local::map_weight(p_weight),
											os_windows_fonts_local::map_stretch(p_stretch),
											os_windows_fonts_local::map_style(p_italic), font.reference())) ||
		font.is_null()) {
		return String();
	}
	const Vector<String> paths = os_windows_fonts_local::font_paths(font.get(), true);
	return paths.is_empty() ? String() : paths[0];
}

Vector<String> OS_Windows::get_system_font_path_for_text(const String &p_font_name, const String &p_text,
														 const String &p_locale, const String &, int p_weight,
														 int p_stretch, bool p_italic) const {
	using os_windows_fonts_local::ComRef;
	TextServerManager *text_servers = TextServerManager::get_singleton();
	if (!dwrite2_init || !text_servers) {
		return Vector<String>();
	}
	const Char16String family_name = os_windows_fonts_local::resolve_font_name(p_font_name).utf16();
	const Ref<TextServer> text_server = text_servers->get_primary_interface();
	const bool rtl = text_server.is_valid() && text_server->is_locale_right_to_left(p_locale);
	const Char16String locale = p_locale.utf16();
	ComRef<IDWriteNumberSubstitution> number_substitution;
	HRESULT hr = dwrite_factory->CreateNumberSubstitution(
			DWRITE_NUMBER_SUBSTITUTION_METHOD_NONE, WindowsUtils::wide(locale), TRUE, number_substitution.reference());
	ERR_FAIL_COND_V((((HRESULT)(hr)) < 0) || number_substitution.is_null(), Vector<String>());

	const Char16String text = p_text.utf16();
	FallbackTextAnalysisSource *source =
			memnew(FallbackTextAnalysisSource(text, locale, rtl, number_substitution.get()));
	UINT32 mapped_length = 0;
	FLOAT scale = 0.0f;
	ComRef<IDWriteFont> font;
	hr = system_font_fallback->MapCharacters(
			source, 0, UINT32(text.length()), font_collection, WindowsUtils::wide(family_name),
			os_windows_fonts_local::map_weight(p_weight), os_windows_fonts_local::map_style(p_italic),
			os_windows_fonts_local::map_stretch(p_stretch), &mapped_length, font.reference(), &scale);
	source->Release();
	if (FAILED(hr) || font.is_null()) {
		return Vector<String>();
	}
	return os_windows_fonts_local::font_paths(font.get(), false);
}
