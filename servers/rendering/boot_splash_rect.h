#pragma once

// Where the boot splash image is drawn in the window, in window pixels, for
// each stretch mode. Stateless; shared by the renderers, which return before
// calling it for a missing or empty image.

#include "core/math/rect2.h"
#include "servers/rendering/rendering_server_enums.h"

// An unknown mode gives the all-zero rectangle.
Rect2 get_boot_image_rect(const Vector2 &p_image_size, const Vector2 &p_window_size,
						  RenderingServerEnums::SplashStretchMode p_stretch_mode);
