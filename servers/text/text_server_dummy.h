#pragma once

// The text server that stands in when no real one is built: no features, no
// shaping, and an empty answer to every request.

#include "servers/text_server.h"

class TextServerDummy : public TextServer {
	ZVCLASS(TextServerDummy, TextServer);

public:
	String get_name() const override { return "Dummy"; }
	int64_t get_features() const override { return 0; }
	bool has_feature(Feature) const override { return false; }
	bool is_locale_right_to_left(const String &) const override { return false; }
};
