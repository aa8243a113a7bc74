#pragma once

// TextServer: font rendering, shaping and bidirectional text behind one
// interface, and TextServerManager, which holds the available text servers and
// the primary one. Set-up adds the dummy server first, so one named "Dummy" is
// always available. Interfaces are added on the main thread at start-up.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class TextServer : public RefCounted {
	ZVCLASS(TextServer, RefCounted);

public:
	enum Feature {
		FEATURE_SIMPLE_LAYOUT = 1 << 0,
		FEATURE_BIDI_LAYOUT = 1 << 1,
		FEATURE_VERTICAL_LAYOUT = 1 << 2,
		FEATURE_SHAPING = 1 << 3,
		FEATURE_KASHIDA_JUSTIFICATION = 1 << 4,
		FEATURE_BREAK_ITERATORS = 1 << 5,
		FEATURE_FONT_BITMAP = 1 << 6,
		FEATURE_FONT_DYNAMIC = 1 << 7,
		FEATURE_FONT_MSDF = 1 << 8,
		FEATURE_FONT_SYSTEM = 1 << 9,
		FEATURE_FONT_VARIABLE = 1 << 10,
		FEATURE_CONTEXT_SENSITIVE_CASE_CONVERSION = 1 << 11,
		FEATURE_USE_SUPPORT_DATA = 1 << 12,
		FEATURE_UNICODE_IDENTIFIERS = 1 << 13,
		FEATURE_UNICODE_SECURITY = 1 << 14,
	};

	virtual String get_name() const = 0;
	virtual int64_t get_features() const = 0;
	virtual bool has_feature(Feature p_feature) const = 0;
	// Whether the locale's script is written right to left.
	virtual bool is_locale_right_to_left(const String &p_locale) const = 0;
	virtual void cleanup() {}
	virtual bool load_support_data(const String &) { return false; }
	virtual String get_support_data_filename() const { return String(); }
};

class TextServerManager : public Object {
	ZVCLASS(TextServerManager, Object);

	static TextServerManager *singleton;
	Vector<Ref<TextServer>> interfaces;
	Ref<TextServer> primary_interface;

public:
	static TextServerManager *get_singleton() { return singleton; }

	void add_interface(const Ref<TextServer> &p_interface);
	int get_interface_count() const { return interfaces.size(); }
	Ref<TextServer> get_interface(int p_index) const;
	void set_primary_interface(const Ref<TextServer> &p_primary_interface);
	Ref<TextServer> get_primary_interface() const { return primary_interface; }

	TextServerManager();
	~TextServerManager() override;
};
