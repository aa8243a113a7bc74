#pragma once

// Enumerations shared by the rendering server and its renderers.

namespace RenderingServerEnums {

// The dimension of a texture.
enum TextureType {
	TEXTURE_TYPE_2D,
	TEXTURE_TYPE_LAYERED,
	TEXTURE_TYPE_3D,
};

// How the boot splash image is placed in the window. Projects may store any
// number; the fixed underlying type keeps an unknown one a valid value.
enum SplashStretchMode : int {
	SPLASH_STRETCH_MODE_DISABLED,
	SPLASH_STRETCH_MODE_KEEP,
	SPLASH_STRETCH_MODE_KEEP_WIDTH,
	SPLASH_STRETCH_MODE_KEEP_HEIGHT,
	SPLASH_STRETCH_MODE_COVER,
	SPLASH_STRETCH_MODE_IGNORE,
};

} // namespace RenderingServerEnums
