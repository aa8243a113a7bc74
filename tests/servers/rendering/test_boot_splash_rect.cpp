#include "servers/rendering/boot_splash_rect.h"

#include <gtest/gtest.h>

namespace test_boot_splash_rect_local {

using namespace RenderingServerEnums;

TEST(BootSplashRect, PlacesTheImageForEveryMode) {
	const struct {
		int mode;
		Vector2 image, window;
		Rect2 expected;
	} cases[] = {
			{SPLASH_STRETCH_MODE_DISABLED, {201, 101}, {100, 100}, Rect2(-51, -1, 201, 101)},
			{SPLASH_STRETCH_MODE_DISABLED, {400, 300}, {1921, 1080}, Rect2(760, 390, 400, 300)},
			{SPLASH_STRETCH_MODE_DISABLED, {300, 200}, {0, 0}, Rect2(-150, -100, 300, 200)},
			{SPLASH_STRETCH_MODE_KEEP, {400, 300}, {1280, 720}, Rect2(160, 0, 960, 720)},
			{SPLASH_STRETCH_MODE_KEEP, {400, 300}, {720, 1280}, Rect2(0, 370, 720, 540)},
			{SPLASH_STRETCH_MODE_KEEP, {400, 200}, {800, 800}, Rect2(0, 200, 800, 400)},
			{SPLASH_STRETCH_MODE_KEEP, {4000, 1000}, {1600, 900}, Rect2(-1000, 0, 3600, 900)},
			{SPLASH_STRETCH_MODE_KEEP_WIDTH, {1000, 500}, {1000, 501}, Rect2(0, 0.5f, 1000, 500)},
			{SPLASH_STRETCH_MODE_KEEP_HEIGHT, {1000, 500}, {1000, 250}, Rect2(250, 0, 500, 250)},
			{SPLASH_STRETCH_MODE_COVER, {400, 300}, {1280, 720}, Rect2(0, -120, 1280, 960)},
			{SPLASH_STRETCH_MODE_COVER, {1000, 1000}, {1600, 900}, Rect2(0, -350, 1600, 1600)},
			{SPLASH_STRETCH_MODE_COVER, {2000, 1000}, {1000, 500}, Rect2(0, 0, 1000, 500)},
			{SPLASH_STRETCH_MODE_IGNORE, {10, 10}, {640, 480}, Rect2(0, 0, 640, 480)},
			{SPLASH_STRETCH_MODE_KEEP, {300, 200}, {0, 0}, Rect2()},
			{6, {10, 10}, {640, 480}, Rect2()},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(get_boot_image_rect(c.image, c.window, SplashStretchMode(c.mode)), c.expected) << c.mode;
	}
}

} // namespace test_boot_splash_rect_local
