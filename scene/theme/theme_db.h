#pragma once

// ThemeDB: the project's and the engine's default themes. Created before the
// scene classes are registered and deleted at clean-up; until controls exist
// the default theme holds nothing.

#include "core/object/object.h"

class ThemeDB : public Object {
	ZVCLASS(ThemeDB, Object);

	static ThemeDB *singleton;
	bool theme_initialized = false;

public:
	static ThemeDB *get_singleton() { return singleton; }

	void initialize_theme() { theme_initialized = true; }
	bool is_theme_initialized() const { return theme_initialized; }

	ThemeDB();
	~ThemeDB() override;
};
