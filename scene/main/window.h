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

	enum ContentScaleStretch {
		CONTENT_SCALE_STRETCH_FRACTIONAL,
		CONTENT_SCALE_STRETCH_INTEGER,
	};

	enum DefaultCanvasItemTextureFilter {
		DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_NEAREST,
		DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_LINEAR,
		DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_LINEAR_WITH_MIPMAPS,
		DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_NEAREST_WITH_MIPMAPS,
		DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_MAX,
	};

	enum DefaultCanvasItemTextureRepeat {
		DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_DISABLED,
		DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_ENABLED,
		DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_MIRROR,
		DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_MAX,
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
	void set_content_scale_stretch(ContentScaleStretch p_stretch) { content_scale_stretch = p_stretch; }
	ContentScaleStretch get_content_scale_stretch() const { return content_scale_stretch; }
	void set_embedding_subwindows(bool p_embed) { embedding_subwindows = p_embed; }
	bool is_embedding_subwindows() const { return embedding_subwindows; }
	void set_snap_controls_to_pixels(bool p_enable) { snap_controls_to_pixels = p_enable; }
	bool is_snap_controls_to_pixels_enabled() const { return snap_controls_to_pixels; }
	void set_drag_threshold(int p_threshold) { drag_threshold = p_threshold; }
	int get_drag_threshold() const { return drag_threshold; }
	void set_use_oversampling(bool p_oversampling) { use_oversampling = p_oversampling; }
	bool is_using_oversampling() const { return use_oversampling; }
	// Both refuse a value outside their enumeration and keep the old one.
	void set_default_canvas_item_texture_filter(int p_filter);
	DefaultCanvasItemTextureFilter get_default_canvas_item_texture_filter() const { return texture_filter; }
	void set_default_canvas_item_texture_repeat(int p_repeat);
	DefaultCanvasItemTextureRepeat get_default_canvas_item_texture_repeat() const { return texture_repeat; }

private:
	String title;
	Vector2i content_scale_size;
	ContentScaleMode content_scale_mode = CONTENT_SCALE_MODE_DISABLED;
	ContentScaleAspect content_scale_aspect = CONTENT_SCALE_ASPECT_IGNORE;
	float content_scale_factor = 1.0f;
	ContentScaleStretch content_scale_stretch = CONTENT_SCALE_STRETCH_FRACTIONAL;
	bool embedding_subwindows = false;
	bool snap_controls_to_pixels = true;
	int drag_threshold = 10;
	bool use_oversampling = true;
	DefaultCanvasItemTextureFilter texture_filter = DEFAULT_CANVAS_ITEM_TEXTURE_FILTER_LINEAR;
	DefaultCanvasItemTextureRepeat texture_repeat = DEFAULT_CANVAS_ITEM_TEXTURE_REPEAT_DISABLED;
};
