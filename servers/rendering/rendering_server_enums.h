#pragma once

// Enumerations shared by the rendering server and its renderers.

namespace RenderingServerEnums {

// How the boot splash image is placed in the window.
enum SplashStretchMode {
	SPLASH_STRETCH_MODE_DISABLED,
	SPLASH_STRETCH_MODE_KEEP,
	SPLASH_STRETCH_MODE_KEEP_WIDTH,
	SPLASH_STRETCH_MODE_KEEP_HEIGHT,
	SPLASH_STRETCH_MODE_COVER,
	SPLASH_STRETCH_MODE_IGNORE,
};

} // namespace RenderingServerEnums
