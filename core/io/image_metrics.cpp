// Comparison metrics of two images: a histogram of 8-bit differences per
// channel sample (or of luminance) summarised as max, mean, mean squared,
// root mean squared error and peak signal-to-noise ratio.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cmath>

namespace image_metrics_local {

// Rounds half away from zero, then clamps to a byte.
uint32_t quantize(float p_value) {
	const double v = std::round(double(p_value) * 255.0);
	return v < 0.0 ? 0 : (v > 255.0 ? 255 : uint32_t(v));
}

uint32_t luminance(const Color &p_color) {
	return (13938 * quantize(p_color.r) + 46869 * quantize(p_color.g) + 4729 * quantize(p_color.b) + 32768) >> 16;
}

uint32_t difference(uint32_t p_a, uint32_t p_b) {
	return p_a > p_b ? p_a - p_b : p_b - p_a;
}

Ref<Image> decompressed_copy(const Ref<Image> &p_image, Error &r_err) {
	Ref<Image> copy = Image::create_from_data(p_image->get_width(), p_image->get_height(), p_image->has_mipmaps(),
											  p_image->get_format(), p_image->get_data());
	r_err = copy->is_compressed() ? copy->decompress() : OK;
	return copy;
}

} // namespace image_metrics_local

using namespace image_metrics_local;

Dictionary Image::compute_image_metrics(const Ref<Image> p_compared_image, bool p_luma_metric) {
	const double inf = INFINITY;
	Dictionary result;
	result["max"] = inf;
	result["mean"] = inf;
	result["mean_squared"] = inf;
	result["root_mean_squared"] = inf;
	result["peak_snr"] = 0.0;
	ERR_FAIL_COND_V(p_compared_image.is_null(), result);
	Error err;
	const Ref<Image> compared_image = decompressed_copy(Ref<Image>(this), err);
	ERR_FAIL_COND_V(err != OK, result);
	const Ref<Image> source_image = decompressed_copy(p_compared_image, err);
	ERR_FAIL_COND_V(err != OK, result);
	ERR_FAIL_COND_V_MSG((compared_image->get_format() >= Image::FORMAT_RH) &&
								(compared_image->get_format() <= Image::FORMAT_RGBE9995),
						result, "Metrics on HDR images are not supported.");
	ERR_FAIL_COND_V_MSG((source_image->get_format() >= Image::FORMAT_RH) &&
								(source_image->get_format() <= Image::FORMAT_RGBE9995),
						result, "Metrics on HDR images are not supported.");
	const int w = MIN(compared_image->get_width(), source_image->get_width());
	const int h = MIN(compared_image->get_height(), source_image->get_height());
	double histogram[256] = {};
	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			const Color color_a = compared_image->get_pixel(x, y);
			const Color color_b = source_image->get_pixel(x, y);
			if (p_luma_metric) {
				ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				histogram[difference(luminance(color_a), luminance(color_b))] += 1;
				continue;
			}
			ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[difference(quantize(color_a.r), quantize(color_b.r))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[difference(quantize(color_a.g), quantize(color_b.g))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[difference(quantize(color_a.b), quantize(color_b.b))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			histogram[difference(quantize(color_a.a), quantize(color_b.a))] += 1;
		}
	}
	double image_metric_max = 0, sum = 0, sum2 = 0;
	for (int i = 0; i < 256; i++) {
		if (histogram[i] > 0) {
			image_metric_max = i;
		}
		sum += i * histogram[i];
		sum2 += double(i) * i * histogram[i];
	}
	const double total = double(w) * h * 4;
	const double mean = CLAMP(sum / total, 0.0, 255.0);
	const double mean_squared = CLAMP(sum2 / total, 0.0, 65025.0);
	const double root_mean_squared = std::sqrt(mean_squared);
	const double peak_snr =
			root_mean_squared == 0.0 ? 1e10 : CLAMP(20.0 * std::log10(255.0 / root_mean_squared), 0.0, 500.0);
	result["max"] = image_metric_max;
	result["mean"] = mean;
	result["mean_squared"] = mean_squared;
	result["root_mean_squared"] = root_mean_squared;
	result["peak_snr"] = peak_snr;
	return result;
}
