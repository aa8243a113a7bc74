#include "scene/theme/theme_db.h"

ThemeDB *ThemeDB::singleton = nullptr;

ThemeDB::ThemeDB() {
	singleton = this;
}

ThemeDB::~ThemeDB() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
