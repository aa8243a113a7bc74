#include "modules/tinyexr/image_loader_tinyexr.h"

#include "core/io/file_access_memory.h"
#include "core/io/image.h"
#include "core/io/image_half.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>
#include <tinyexr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace test_image_loader_tinyexr_local {

using Bytes = std::vector<uint8_t>;

struct Channel {
	const char *name;
	bool half;
	std::vector<float> values;
};

// A 2x1 scanline file written by the kit itself, channels in the given order.
Bytes write_exr(const std::vector<Channel> &p_channels, int p_width = 2, int p_height = 1) {
	std::vector<std::vector<uint8_t>> planes;
	std::vector<unsigned char *> images;
	std::vector<EXRChannelInfo> infos(p_channels.size());
	std::vector<int> types;
	for (size_t i = 0; i < p_channels.size(); i++) {
		const Channel &c = p_channels[i];
		std::vector<uint8_t> plane;
		for (float v : c.values) {
			if (c.half) {
				const uint16_t h = ImageHalf::from_float(v);
				plane.insert(plane.end(), reinterpret_cast<const uint8_t *>(&h),
							 reinterpret_cast<const uint8_t *>(&h) + 2);
			} else {
				plane.insert(plane.end(), reinterpret_cast<const uint8_t *>(&v),
							 reinterpret_cast<const uint8_t *>(&v) + 4);
			}
		}
		planes.push_back(plane);
		strcpy(infos[i].name, c.name);
		types.push_back(c.half ? TINYEXR_PIXELTYPE_HALF : TINYEXR_PIXELTYPE_FLOAT);
	}
	for (std::vector<uint8_t> &plane : planes) {
		images.push_back(plane.data());
	}
	EXRHeader header;
	InitEXRHeader(&header);
	header.num_channels = int(p_channels.size());
	header.channels = infos.data();
	header.pixel_types = types.data();
	header.requested_pixel_types = types.data();
	header.compression_type = TINYEXR_COMPRESSIONTYPE_ZIP;
	EXRImage image;
	InitEXRImage(&image);
	image.num_channels = int(p_channels.size());
	image.images = images.data();
	image.width = p_width;
	image.height = p_height;
	unsigned char *memory = nullptr;
	const char *err = nullptr;
	const size_t size = SaveEXRImageToMemory(&image, &header, &memory, &err);
	Bytes out(memory, memory + size);
	free(memory);
	return out;
}

struct Loaded {
	Error error;
	Ref<Image> image;
};

Loaded load(const Bytes &p_file, uint32_t p_flags = ImageFormatLoader::FLAG_NONE) {
	Bytes bytes = p_file;
	bytes.reserve(1);
	Ref<FileAccessMemory> file;
	file.instantiate();
	file->open_buffer(bytes.data(), bytes.size());
	Ref<ImageLoaderTinyEXR> loader;
	loader.instantiate();
	Loaded result;
	result.image = Image::create_empty(1, 1, false, Image::FORMAT_L8);
	result.error = loader->load_image(result.image, file, p_flags, 1.0f);
	return result;
}

TEST(ImageLoaderTinyEXR, ChannelsChooseTheFormat) {
	struct Case {
		const char *name;
		std::vector<Channel> channels;
		Image::Format format;
		Color second_pixel;
	};
	const Case cases[] = {
			{"float BGR",
			 {{"B", false, {0, 3}}, {"G", false, {0, 2}}, {"R", false, {0, 1}}},
			 Image::FORMAT_RGBF,
			 Color(1, 2, 3)},
			{"one half channel anywhere",
			 {{"B", false, {0, 3}}, {"G", false, {0, 2}}, {"R", false, {0, 1}}, {"Z", true, {0, 0}}},
			 Image::FORMAT_RGBH,
			 Color(1, 2, 3)},
			{"grey", {{"Y", false, {0, 0.5f}}}, Image::FORMAT_RGBF, Color(0.5f, 0.5f, 0.5f)},
			{"red and green", {{"G", true, {0, 0.25f}}, {"R", true, {0, 4}}}, Image::FORMAT_RGH, Color(4, 0.25f, 0)},
			{"red only", {{"R", false, {0, 7}}}, Image::FORMAT_RF, Color(7, 0, 0)},
			{"with alpha",
			 {{"A", false, {0, 0.5f}}, {"B", false, {0, 3}}, {"G", false, {0, 2}}, {"R", false, {0, 1}}},
			 Image::FORMAT_RGBAF,
			 Color(1, 2, 3, 0.5f)},
	};
	for (const Case &c : cases) {
		const Loaded r = load(write_exr(c.channels));
		ASSERT_EQ(r.error, OK) << c.name;
		EXPECT_EQ(r.image->get_format(), c.format) << c.name;
		EXPECT_EQ(r.image->get_pixel(1, 0), c.second_pixel) << c.name;
	}
}

TEST(ImageLoaderTinyEXR, SamplesConvertedOnLoad) {
	// sRGB to linear for colour, alpha untouched.
	const Loaded linear = load(
			write_exr({{"A", false, {0.5f, 0}}, {"B", false, {0, 0}}, {"G", false, {0, 0}}, {"R", false, {0.5f, 0}}}),
			ImageFormatLoader::FLAG_FORCE_LINEAR);
	ASSERT_EQ(linear.error, OK);
	EXPECT_NEAR(linear.image->get_pixel(0, 0).r, 0.214f, 0.001f);
	EXPECT_EQ(linear.image->get_pixel(0, 0).a, 0.5f);
	// Floats into a half image: too large is infinity, too small is +0 whatever its sign.
	const Loaded half = load(write_exr({{"R", false, {70000.0f, 1e-5f}}, {"G", true, {0, 0}}}), 0);
	ASSERT_EQ(half.error, OK);
	uint16_t samples[4];
	memcpy(samples, half.image->get_data().ptr(), 8);
	EXPECT_EQ(samples[0], 0x7C00);
	EXPECT_EQ(samples[2], 0);
	const Loaded negative = load(write_exr({{"R", false, {-1e-5f, 0}}, {"G", true, {0, 0}}}), 0);
	memcpy(samples, negative.image->get_data().ptr(), 2);
	EXPECT_EQ(samples[0], 0);
}

TEST(ImageLoaderTinyEXR, MissingChannelsAndDamagedFiles) {
	struct Case {
		const char *name;
		Bytes file;
		std::vector<std::string> errors;
	};
	const Bytes good = write_exr({{"B", false, {0, 3}}, {"G", false, {0, 2}}, {"R", false, {0, 1}}});
	const Case cases[] = {
			{"blue without green",
			 write_exr({{"B", false, {0, 0}}, {"R", false, {0, 0}}}),
			 {"Condition \"idxG == -1\" is true. Returning: ERR_FILE_CORRUPT"}},
			{"alpha without blue", write_exr({{"A", false, {0, 0}}, {"G", false, {0, 0}}, {"R", false, {0, 0}}}), {}},
			{"no red",
			 write_exr({{"Z", false, {0, 0}}}),
			 {"Condition \"idxR == -1\" is true. Returning: ERR_FILE_CORRUPT"}},
			{"not EXR", Bytes(64, 'x'), {}},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		const Loaded r = load(c.file);
		EXPECT_EQ(r.error, ERR_FILE_CORRUPT) << c.name;
		std::vector<std::string> errors;
		for (const CapturedError &e : capture.get_errors()) {
			errors.push_back(e.error);
		}
		EXPECT_EQ(errors, c.errors) << c.name;
		EXPECT_EQ(r.image->get_format(), Image::FORMAT_L8) << c.name;
	}
	// Every prefix of a valid file fails cleanly.
	ErrorCapture capture;
	for (size_t size = 1; size < good.size(); size++) {
		EXPECT_NE(load(Bytes(good.begin(), good.begin() + long(size))).error, OK) << size;
	}
	EXPECT_TRUE(_tinyexr_mem_loader_func(good.data(), 10).is_null());
	EXPECT_EQ(capture.get_shown_errors().back(), "Failed to load EXR image.");
}

} // namespace test_image_loader_tinyexr_local
