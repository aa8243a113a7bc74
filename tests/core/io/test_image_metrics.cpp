#include "core/io/image.h"

#include "core/variant/dictionary.h"
#include "core/variant/variant.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_image_metrics_local {

double metric(const Dictionary &p_result, const char *p_key) {
	return double(p_result[p_key]);
}

TEST(ImageMetrics, SummarisesTheDifferenceHistogram) {
	Ref<Image> a = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	Ref<Image> b = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	Dictionary same = a->compute_image_metrics(b, false);
	EXPECT_EQ(metric(same, "max"), 0.0);
	EXPECT_EQ(metric(same, "peak_snr"), 1e10);

	b->set_pixel(0, 0, Color(1 / 255.0f, 0, 0, 0));
	const Dictionary one = a->compute_image_metrics(b, false);
	EXPECT_EQ(metric(one, "max"), 1.0);
	EXPECT_EQ(metric(one, "mean"), 0.25);
	EXPECT_EQ(metric(one, "mean_squared"), 0.25);
	EXPECT_EQ(metric(one, "root_mean_squared"), 0.5);
	EXPECT_NEAR(metric(one, "peak_snr"), 20 * std::log10(510.0), 1e-9);

	// Luma still divides by four samples per pixel: red 1 -> luminance 0 here, green 255 -> 182.
	b->set_pixel(0, 0, Color(0, 1, 0, 0));
	EXPECT_EQ(metric(a->compute_image_metrics(b, true), "mean"), 182 / 4.0);

	// Only the overlap is compared; 0.5 quantises to 128 on one side, 127 is stored on the other.
	Ref<Image> big = Image::create_empty(8, 8, false, Image::FORMAT_RGBAF);
	big->fill(Color(0.5f, 0.5f, 0.5f, 0.5f));
	Ref<Image> small = Image::create_empty(4, 2, false, Image::FORMAT_RGBA8);
	small->fill(Color(0.5f, 0.5f, 0.5f, 0.5f));
	const Dictionary overlap = big->compute_image_metrics(small, false);
	EXPECT_EQ(metric(overlap, "max"), 1.0);
	EXPECT_EQ(metric(overlap, "mean"), 1.0);
}

TEST(ImageMetrics, RefusedInputsKeepStartingValues) {
	Ref<Image> a = Image::create_empty(2, 2, false, Image::FORMAT_RGBAF);
	ErrorCapture capture;
	const Dictionary null_result = a->compute_image_metrics(Ref<Image>(), false);
	EXPECT_TRUE(std::isinf(metric(null_result, "max")));
	EXPECT_EQ(metric(null_result, "peak_snr"), 0.0);
	const Dictionary hdr = a->compute_image_metrics(Image::create_empty(2, 2, false, Image::FORMAT_RGBAH), false);
	EXPECT_TRUE(std::isinf(metric(hdr, "mean")));
	a->set_pixel(0, 0, Color(2, 0, 0, 1));
	EXPECT_TRUE(a->compute_image_metrics(Image::create_empty(2, 2, false, Image::FORMAT_RGBAF), false).is_empty());
	const std::vector<std::string> shown = capture.get_shown_errors();
	ASSERT_EQ(shown.size(), 3u);
	EXPECT_EQ(shown[0], "Condition \"p_compared_image.is_null()\" is true. Returning: result");
	EXPECT_EQ(shown[1], "Metrics on HDR images are not supported.");
	EXPECT_EQ(shown[2], "Can't compare HDR colors.");
}

} // namespace test_image_metrics_local
