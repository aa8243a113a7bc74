#include "core/core_bind_os.h"

#include "core/input/keyboard.h"
#include "core/os/os.h"

namespace CoreBind {

bool OS::has_feature(const String &p_feature) {
	{
		MutexLock lock(feature_cache_mutex);
		const bool *cached = feature_cache.getptr(p_feature);
		if (cached) {
			return *cached;
		}
	}
	// Asked outside the lock: the engine may consult the project settings.
	const bool answer = ::OS::get_singleton()->has_feature(p_feature);
	MutexLock lock(feature_cache_mutex);
	if (!feature_cache.has(p_feature)) {
		feature_cache.insert(p_feature, answer);
	}
	return feature_cache[p_feature];
}

String OS::get_keycode_string(Key p_code) const {
	return key_code_text(p_code);
}

bool OS::is_keycode_unicode(char32_t p_unicode) const {
	const auto in = [p_unicode](Key p_first, Key p_last) {
		return p_unicode >= char32_t(p_first) && p_unicode <= char32_t(p_last);
	};
	const bool special = in(KEY_ESCAPE, KEY_F35) || in(KEY_MENU, KEY_HYPER) || p_unicode == char32_t(KEY_HELP) ||
						 in(KEY_BACK, KEY_VOLUMEUP) || in(KEY_MEDIAPLAY, KEY_JIS_KANA);
	return !special;
}

Key OS::find_keycode_from_string(const String &p_code) const {
	const Vector<String> parts = p_code.split("+");
	int32_t result = find_key_code(parts[parts.size() - 1]);
	const struct {
		Key key;
		KeyModifierMask mask;
	} modifiers[] = {
			{KEY_SHIFT, KEY_MASK_SHIFT},
			{KEY_CTRL, KEY_MASK_CTRL},
			{KEY_META, KEY_MASK_META},
			{KEY_ALT, KEY_MASK_ALT},
	};
	for (int64_t i = 0; i < parts.size() - 1; i++) {
		for (const auto &modifier : modifiers) {
			if (parts[i].nocasecmp_to(find_key_name(modifier.key)) == 0) {
				result |= modifier.mask;
				break;
			}
		}
	}
	return Key(result);
}

Vector<String> OS::get_system_fonts() const {
	return ::OS::get_singleton()->get_system_fonts();
}

String OS::get_system_font_path(const String &p_font_name, int p_weight, int p_stretch, bool p_italic) const {
	return ::OS::get_singleton()->get_system_font_path(p_font_name, p_weight, p_stretch, p_italic);
}

Vector<String> OS::get_system_font_path_for_text(const String &p_font_name, const String &p_text,
												 const String &p_locale, const String &p_script, int p_weight,
												 int p_stretch, bool p_italic) const {
	return ::OS::get_singleton()->get_system_font_path_for_text(p_font_name, p_text, p_locale, p_script, p_weight,
																p_stretch, p_italic);
}

Vector<uint8_t> OS::get_entropy(int p_size) {
	Vector<uint8_t> buffer;
	if (buffer.resize(p_size) != OK) {
		return buffer;
	}
	if (p_size == 0) {
		return buffer;
	}
	const Error err = ::OS::get_singleton()->get_entropy(buffer.ptrw(), p_size);
	ERR_FAIL_COND_V(err != OK, PackedByteArray());
	return buffer;
}

String OS::get_system_ca_certificates() {
	return ::OS::get_singleton()->get_system_ca_certificates();
}

Vector<String> OS::get_connected_midi_inputs() {
	return ::OS::get_singleton()->get_connected_midi_inputs();
}

void OS::open_midi_inputs() {
	::OS::get_singleton()->open_midi_inputs();
}

void OS::close_midi_inputs() {
	::OS::get_singleton()->close_midi_inputs();
}

} // namespace CoreBind
