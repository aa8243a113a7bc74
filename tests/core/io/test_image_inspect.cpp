#include "core/io/image.h"

#include <gtest/gtest.h>

#include <vector>

namespace test_image_inspect_local {

TEST(ImageInspect, InvisibleMeansEveryAlphaZero) {
	const struct {
		Image::Format format;
		Color color;
		bool invisible;
	} cases[] = {
			{Image::FORMAT_RGBA8, Color(1, 1, 1, 0), true},
			{Image::FORMAT_RGBA8, Color(0, 0, 0, 1.5f / 255.0f), false},
			{Image::FORMAT_LA8, Color(1, 1, 1, 0), true},
			{Image::FORMAT_RGBA4444, Color(1, 1, 1, 0), true},
			{Image::FORMAT_RGBA4444, Color(0, 0, 0, 0.1f), false},
			{Image::FORMAT_RGBAF, Color(1, 1, 1, -0.0f), true},
			{Image::FORMAT_RGBAH, Color(1, 1, 1, -0.0f), true},
			{Image::FORMAT_RGBAH, Color(0, 0, 0, 0.5f), false},
			{Image::FORMAT_RGBA16, Color(1, 1, 1, 0), true},
			{Image::FORMAT_RGB8, Color(0, 0, 0, 0), false},
	};
	for (const auto &c : cases) {
		Ref<Image> image = Image::create_empty(3, 2, false, c.format);
		image->fill(c.color);
		EXPECT_EQ(image->is_invisible(), c.invisible) << c.format;
	}
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_TRUE(empty->is_invisible());
}

TEST(ImageInspect, ThreeDimensionalListsAreCountedPerLevel) {
	auto layers = [](int p_count, int p_w, int p_h) {
		Vector<Ref<Image>> images;
		for (int i = 0; i < p_count; i++) {
			images.push_back(Image::create_empty(p_w, p_h, false, Image::FORMAT_RGBA8));
		}
		return images;
	};
	// 4x4x2 with mipmaps: levels 4x4x2, 2x2x1, 1x1x1.
	Vector<Ref<Image>> images = layers(2, 4, 4);
	images.append_array(layers(1, 2, 2));
	images.append_array(layers(1, 1, 1));
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 2, true, images), Image::VALIDATE_3D_OK);
	images.push_back(Image::create_empty(1, 1, false, Image::FORMAT_RGBA8));
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 2, true, images),
			  Image::VALIDATE_3D_ERR_EXTRA_IMAGES);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 2, true, layers(2, 4, 4)),
			  Image::VALIDATE_3D_ERR_MISSING_IMAGES);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGB8, 4, 4, 2, false, layers(2, 4, 4)),
			  Image::VALIDATE_3D_ERR_IMAGE_FORMAT_MISMATCH);
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 2, 2, false, layers(2, 4, 4)),
			  Image::VALIDATE_3D_ERR_IMAGE_SIZE_MISMATCH);
	Vector<Ref<Image>> with_null = layers(1, 4, 4);
	with_null.push_back(Ref<Image>());
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 2, false, with_null),
			  Image::VALIDATE_3D_ERR_IMAGE_EMPTY);
	Vector<Ref<Image>> chained;
	chained.push_back(Image::create_empty(4, 4, true, Image::FORMAT_RGBA8));
	EXPECT_EQ(Image::validate_3d_image(Image::FORMAT_RGBA8, 4, 4, 1, false, chained),
			  Image::VALIDATE_3D_ERR_IMAGE_HAS_MIPMAPS);
	EXPECT_EQ(Image::get_3d_image_validation_error_text(Image::VALIDATE_3D_ERR_EXTRA_IMAGES), "Too many Images");
	EXPECT_EQ(Image::get_3d_image_validation_error_text(Image::Image3DValidateError(7)), "");
}

} // namespace test_image_inspect_local
