#include "core/io/image.h"

#include "core/math/rect2i.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_image_rect_local {

std::vector<uint8_t> bytes_of(const Ref<Image> &p_image) {
	const Vector<uint8_t> data = p_image->get_data();
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

// A p_width x p_height L8 image whose pixel (x, y) holds y * 16 + x + 1.
Ref<Image> counting(int p_width, int p_height) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, Image::FORMAT_L8);
	uint8_t *bytes = image->ptrw();
	for (int y = 0; y < p_height; y++) {
		for (int x = 0; x < p_width; x++) {
			bytes[y * p_width + x] = uint8_t(y * 16 + x + 1);
		}
	}
	return image;
}

uint8_t at(const Ref<Image> &p_image, int p_x, int p_y) {
	return p_image->get_data()[p_y * p_image->get_width() + p_x];
}

TEST(ImageRect, BlitClipsSourceBeforeDestination) {
	const struct {
		Rect2i src_rect;
		Vector2i dest;
		// Expected target pixel (x, y) -> source pixel, or (-1, -1) for untouched.
		Vector2i probe, from;
	} cases[] = {
			// A negative source position moves the destination.
			{Rect2i(-2, 0, 10, 10), Vector2i(0, 0), Vector2i(2, 0), Vector2i(0, 0)},
			{Rect2i(-2, 0, 10, 10), Vector2i(0, 0), Vector2i(9, 9), Vector2i(7, 9)},
			{Rect2i(-2, 0, 10, 10), Vector2i(0, 0), Vector2i(1, 0), Vector2i(-1, -1)},
			// A negative destination moves the source.
			{Rect2i(0, 0, 10, 10), Vector2i(-3, -3), Vector2i(0, 0), Vector2i(3, 3)},
			{Rect2i(0, 0, 10, 10), Vector2i(-3, -3), Vector2i(6, 6), Vector2i(9, 9)},
			{Rect2i(0, 0, 10, 10), Vector2i(-3, -3), Vector2i(7, 7), Vector2i(-1, -1)},
			{Rect2i(4, 5, 2, 2), Vector2i(8, 8), Vector2i(9, 9), Vector2i(5, 6)},
	};
	for (const auto &c : cases) {
		Ref<Image> target = Image::create_empty(10, 10, false, Image::FORMAT_L8);
		target->blit_rect(counting(10, 10), c.src_rect, c.dest);
		const uint8_t expected = c.from.x < 0 ? 0 : uint8_t(c.from.y * 16 + c.from.x + 1);
		EXPECT_EQ(at(target, c.probe.x, c.probe.y), expected) << String(c.src_rect).utf8().get_data();
	}
}

TEST(ImageRect, BlitOfFullRowsAndOntoItself) {
	Ref<Image> target = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	target->blit_rect(counting(4, 4), Rect2i(0, 1, 4, 2), Vector2i(0, 2));
	EXPECT_EQ(bytes_of(target), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 17, 18, 19, 20, 33, 34, 35, 36}));

	// Overlapping rows of one buffer copy as if from the old contents.
	Ref<Image> self = counting(4, 1);
	self->blit_rect(self, Rect2i(0, 0, 3, 1), Vector2i(1, 0));
	EXPECT_EQ(bytes_of(self), (std::vector<uint8_t>{1, 1, 2, 3}));
}

TEST(ImageRect, ChecksReportInOrder) {
	ErrorCapture capture;
	Ref<Image> target = Image::create_empty(4, 4, false, Image::FORMAT_L8);
	Ref<Image> empty;
	empty.instantiate();
	Ref<Image> rgb = Image::create_empty(4, 4, false, Image::FORMAT_RGB8);
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	Ref<Image> wide_mask = Image::create_empty(5, 4, false, Image::FORMAT_L8);
	const Rect2i all(0, 0, 4, 4);
	target->blit_rect(Ref<Image>(), all, Vector2i());
	empty->blit_rect(target, all, Vector2i());
	target->blit_rect(empty, all, Vector2i());
	target->blit_rect(rgb, all, Vector2i());
	dxt->blit_rect(dxt, all, Vector2i());
	target->blit_rect_mask(target, Ref<Image>(), all, Vector2i());
	target->blit_rect_mask(target, empty, all, Vector2i());
	target->blit_rect_mask(target, wide_mask, all, Vector2i());
	target->blend_rect(Ref<Image>(), all, Vector2i());
	target->blend_rect_mask(rgb, rgb, all, Vector2i());
	dxt->fill(Color());
	dxt->fill_rect(all, Color());
	EXPECT_EQ(capture.get_shown_errors(), (std::vector<std::string>{
												  "Cannot blit_rect an image: invalid source Image object.",
												  "Condition \"dsize == 0\" is true.",
												  "Condition \"srcdsize == 0\" is true.",
												  "Condition \"format != p_src->format\" is true.",
												  "Cannot blit_rect in compressed image formats.",
												  "Cannot blit_rect_mask an image: invalid mask Image object.",
												  "Condition \"maskdsize == 0\" is true.",
												  "Source image width is different from mask width.",
												  "Cannot blend_rect an image: invalid source Image object.",
												  "Condition \"format != p_src->format\" is true.",
												  "Cannot fill in compressed image formats.",
												  "Cannot fill rect in compressed image formats.",
										  }));
	EXPECT_EQ(bytes_of(target), std::vector<uint8_t>(16, 0));
}

TEST(ImageRect, MasksSelectAndBlendsComposite) {
	Ref<Image> target = Image::create_empty(2, 1, false, Image::FORMAT_RGBAF);
	target->set_pixel(0, 0, Color(0, 0, 1, 1));
	target->set_pixel(1, 0, Color(0, 1, 0, 0));
	Ref<Image> source = Image::create_empty(2, 1, false, Image::FORMAT_RGBAF);
	source->fill(Color(1, 0, 0, 0.5f));
	target->blend_rect(source, Rect2i(0, 0, 2, 1), Vector2i());
	EXPECT_EQ(target->get_pixel(0, 0), Color(0.5f, 0, 0.5f, 1));
	EXPECT_EQ(target->get_pixel(1, 0), Color(1, 0, 0, 0.5f));

	// A clear source pixel leaves the target alone, whatever its colour.
	source->fill(Color(0, 1, 1, 0));
	target->blend_rect(source, Rect2i(0, 0, 2, 1), Vector2i());
	EXPECT_EQ(target->get_pixel(0, 0), Color(0.5f, 0, 0.5f, 1));

	// Any non-zero mask alpha copies the whole pixel; zero skips it.
	Ref<Image> mask = Image::create_empty(2, 1, false, Image::FORMAT_RGBAF);
	mask->set_pixel(0, 0, Color(0, 0, 0, 0.01f));
	source->fill(Color(0.25f, 0.5f, 0.75f, 1));
	target->blit_rect_mask(source, mask, Rect2i(0, 0, 2, 1), Vector2i());
	EXPECT_EQ(target->get_pixel(0, 0), Color(0.25f, 0.5f, 0.75f, 1));
	EXPECT_EQ(target->get_pixel(1, 0), Color(1, 0, 0, 0.5f));

	mask->set_pixel(0, 0, Color(0, 0, 0, 0));
	mask->set_pixel(1, 0, Color(0, 0, 0, 1));
	source->fill(Color(0, 0, 1, 1));
	target->blend_rect_mask(source, mask, Rect2i(0, 0, 2, 1), Vector2i());
	EXPECT_EQ(target->get_pixel(0, 0), Color(0.25f, 0.5f, 0.75f, 1));
	EXPECT_EQ(target->get_pixel(1, 0), Color(0, 0, 1, 1));
}

TEST(ImageRect, FillsConvertOnceAndReplicate) {
	Ref<Image> image = Image::create_empty(4, 4, true, Image::FORMAT_RGBA8);
	image->fill(Color(0.5f, 0.5f, 0.5f, 1));
	EXPECT_EQ(bytes_of(image).size(), 4u * (16 + 4 + 1));
	for (size_t i = 0; i < bytes_of(image).size(); i++) {
		ASSERT_EQ(bytes_of(image)[i], i % 4 == 3 ? 255 : 127) << i;
	}

	const struct {
		Rect2i rect;
		Rect2i filled;
	} cases[] = {
			{Rect2i(5, 5, -3, -3), Rect2i(2, 2, 3, 3)},
			{Rect2i(-1, 3, 9, 1), Rect2i(0, 3, 5, 1)},
			{Rect2i(3, 0, 2, 6), Rect2i(3, 0, 2, 5)},
			{Rect2i(5, 0, 2, 2), Rect2i()},
	};
	for (const auto &c : cases) {
		Ref<Image> l8 = Image::create_empty(5, 5, true, Image::FORMAT_L8);
		l8->fill_rect(c.rect, Color(9 / 255.0f, 0, 0));
		std::vector<uint8_t> expected(25 + 5, 0);
		for (int y = c.filled.position.y; y < c.filled.get_end().y; y++) {
			for (int x = c.filled.position.x; x < c.filled.get_end().x; x++) {
				expected[size_t(y * 5 + x)] = 9;
			}
		}
		EXPECT_EQ(bytes_of(l8), expected) << String(c.rect).utf8().get_data();
	}
}

TEST(ImageRect, RegionsAndUsedRect) {
	Ref<Image> region = counting(4, 4)->get_region(Rect2i(1, 2, 2, 2));
	EXPECT_EQ(bytes_of(region), (std::vector<uint8_t>{34, 35, 50, 51}));

	Ref<Image> image = Image::create_empty(6, 5, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(image->get_used_rect(), Rect2i());
	image->set_pixel(1, 3, Color(0, 0, 0, 0.5f));
	image->set_pixel(4, 1, Color(0, 0, 0, 1));
	EXPECT_EQ(image->get_used_rect(), Rect2i(1, 1, 4, 3));
	for (const Image::Format format : {Image::FORMAT_RGB8, Image::FORMAT_RGBA16}) {
		EXPECT_EQ(Image::create_empty(6, 5, false, format)->get_used_rect(), Rect2i(0, 0, 6, 5));
	}
}

} // namespace test_image_rect_local
