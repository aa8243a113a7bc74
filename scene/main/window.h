#pragma once

// Window: the root of the scene tree and every sub-window. Until viewports are
// built it keeps the settings start-up gives the root window.

#include "core/math/vector2i.h"
#include "scene/main/node.h"

class Window : public Node {
	ZVCLASS(Window, Node);

public:
	enum ContentScaleMode {
		CONTENT_SCALE_MODE_DISABLED,
		CONTENT_SCALE_MODE_CANVAS_ITEMS,
		CONTENT_SCALE_MODE_VIEWPORT,
	};

	enum ContentScaleAspect {
		CONTENT_SCALE_ASPECT_IGNORE,
		CONTENT_SCALE_ASPECT_KEEP,
		CONTENT_SCALE_ASPECT_KEEP_WIDTH,
		CONTENT_SCALE_ASPECT_KEEP_HEIGHT,
		CONTENT_SCALE_ASPECT_EXPAND,
	};

	void set_title(const String &p_title) { title = p_title; }
	String get_title() const { return title; }
	// Refuses a negative width or height and keeps the old size.
	void set_content_scale_size(const Vector2i &p_size);
	Vector2i get_content_scale_size() const { return content_scale_size; }
	void set_content_scale_mode(ContentScaleMode p_mode) { content_scale_mode = p_mode; }
	ContentScaleMode get_content_scale_mode() const { return content_scale_mode; }
	void set_content_scale_aspect(ContentScaleAspect p_aspect) { content_scale_aspect = p_aspect; }
	ContentScaleAspect get_content_scale_aspect() const { return content_scale_aspect; }
	// Refuses a factor of 0 or less and keeps the old one.
	void set_content_scale_factor(float p_factor);
	float get_content_scale_factor() const { return content_scale_factor; }
	void set_embedding_subwindows(bool p_embed) { embedding_subwindows = p_embed; }
	bool is_embedding_subwindows() const { return embedding_subwindows; }

private:
	String title;
	Vector2i content_scale_size;
	ContentScaleMode content_scale_mode = CONTENT_SCALE_MODE_DISABLED;
	ContentScaleAspect content_scale_aspect = CONTENT_SCALE_ASPECT_IGNORE;
	float content_scale_factor = 1.0f;
	bool embedding_subwindows = false;
};
