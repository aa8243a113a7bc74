#include "modules/svg/image_loader_svg.h"

#include "core/io/image.h"
#include "core/string/ustring.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_image_loader_svg_local {

std::string document(const char *p_width, const char *p_height, const std::string &p_body) {
	return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + p_width + "\" height=\"" + p_height +
		   "\">" + p_body + "</svg>";
}

struct Rendered {
	Error error;
	Ref<Image> image;
};

Rendered render(const std::string &p_svg, float p_scale) {
	Ref<ImageLoaderSVG> loader;
	loader.instantiate();
	Rendered r;
	r.image.instantiate();
	r.error = loader->create_image_from_utf8_buffer(r.image, reinterpret_cast<const uint8_t *>(p_svg.data()),
													int(p_svg.size()), p_scale, false);
	return r;
}

TEST(ImageLoaderSVG, SizeFollowsTheDocumentAndScale) {
	struct Case {
		const char *width, *height;
		float scale;
		int expected_w, expected_h;
	};
	const Case cases[] = {{"100", "50", 2.0f, 200, 100}, {"10.5", "0.2", 1.0f, 11, 1}, {"3", "3", 0.5f, 2, 2}};
	for (const Case &c : cases) {
		const Rendered r = render(document(c.width, c.height, ""), c.scale);
		ASSERT_EQ(r.error, OK);
		EXPECT_EQ(r.image->get_width(), c.expected_w);
		EXPECT_EQ(r.image->get_height(), c.expected_h);
		EXPECT_EQ(r.image->get_format(), Image::FORMAT_RGBA8);
		EXPECT_FALSE(r.image->has_mipmaps());
	}
}

// Straight (not premultiplied) alpha; transparent areas are all zero.
TEST(ImageLoaderSVG, PixelsAreStraightRGBA) {
	const Rendered r =
			render(document("4", "2",
							"<rect width=\"2\" height=\"2\" fill=\"#ff8000\"/>"
							"<rect x=\"2\" width=\"1\" height=\"2\" fill=\"#0000ff\" fill-opacity=\"0.5\"/>"),
				   1.0f);
	ASSERT_EQ(r.error, OK);
	const Vector<uint8_t> data = r.image->get_data();
	EXPECT_EQ(std::vector<uint8_t>(data.ptr(), data.ptr() + 4), (std::vector<uint8_t>{255, 128, 0, 255}));
	EXPECT_EQ(data[8 + 2], 255);
	EXPECT_NEAR(data[8 + 3], 128, 1);
	EXPECT_EQ(std::vector<uint8_t>(data.ptr() + 12, data.ptr() + 16), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(ImageLoaderSVG, OversizedTargetsAreClamped) {
	ErrorCapture capture;
	const Rendered r = render(document("20000", "100", ""), 1.0f);
	ASSERT_EQ(r.error, OK);
	EXPECT_EQ(r.image->get_width(), 16384);
	EXPECT_EQ(r.image->get_height(), 100);
	EXPECT_EQ(
			capture.get_shown_errors(),
			std::vector<std::string>{"ImageLoaderSVG: Target canvas dimensions 20000\u00D7100 (with scale 1.00) exceed "
									 "the max supported dimensions 16384\u00D716384. The target canvas will be scaled "
									 "down."});
}

TEST(ImageLoaderSVG, BadInputThroughTheBufferHook) {
	struct Case {
		std::string bytes;
		float scale;
		Error error;
	};
	const Case cases[] = {{document("4", "4", ""), 0.000001f, ERR_INVALID_PARAMETER},
						  {"not an svg", 1.0f, ERR_INVALID_DATA},
						  {document("4", "4", "<rect"), 1.0f, ERR_INVALID_DATA}};
	for (const Case &c : cases) {
		ErrorCapture capture;
		EXPECT_TRUE(ImageLoaderSVG::load_mem_svg(reinterpret_cast<const uint8_t *>(c.bytes.data()), int(c.bytes.size()),
												 c.scale)
							.is_null());
		EXPECT_EQ(capture.get_shown_errors().back(),
				  "ImageLoaderSVG: Failed to create SVG from buffer, error code " + std::to_string(int(c.error)) + ".");
	}
}

TEST(ImageLoaderSVG, ColourMapRewritesMatchingAttributes) {
	SVGColorMap map;
	map.insert(Color(1, 0, 0), Color(0, 0, 1));
	String text = "<a fill=\"#ff0000\"/><a fill=\"red\"/><a fill=\"#F00\"/><a fill=\"none\"/><a fill=\"url(#g)\"/>"
				  "<a fill=\"#00ff00\"/>";
	ImageLoaderSVG::_replace_color_property(map, "fill=\"", text);
	EXPECT_EQ(std::string(text.utf8().get_data()),
			  "<a fill=\"#0000ff\"/><a fill=\"#0000ff\"/><a fill=\"#0000ff\"/><a fill=\"none\"/><a fill=\"url(#g)\"/>"
			  "<a fill=\"#00ff00\"/>");

	SVGColorMap half_red;
	half_red.insert(Color(1, 0, 0, 0.5f), Color(0, 0, 1));
	String untouched = "<a fill=\"#ff0000\"/>";
	ImageLoaderSVG::_replace_color_property(half_red, "fill=\"", untouched);
	EXPECT_EQ(std::string(untouched.utf8().get_data()), "<a fill=\"#ff0000\"/>");

	ErrorCapture capture;
	String malformed = "<a stroke=\"red";
	ImageLoaderSVG::_replace_color_property(map, "stroke=\"", malformed);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Malformed SVG string after property \"stroke=\"\"."});

	// Rendering through the map: the red square comes out blue.
	Ref<ImageLoaderSVG> loader;
	loader.instantiate();
	Ref<Image> image;
	image.instantiate();
	ASSERT_EQ(loader->create_image_from_text(image,
											 String::from_utf8(document("1", "1",
																		"<rect width=\"1\" height=\"1\" "
																		"fill=\"red\"/>")
																	   .c_str()),
											 1.0f, false, map),
			  OK);
	EXPECT_EQ(image->get_pixel(0, 0), Color(0, 0, 1));
}

} // namespace test_image_loader_svg_local
