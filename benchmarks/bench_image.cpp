// Image codecs, resizing and mipmaps against the libraries called directly: PNG
// through libpng's simplified API, JPEG through TurboJPEG, resizing through
// OpenCV's cv::resize, the mip chain through chains of OpenCV's pyrDown (a 5x5
// Gaussian, more work per pixel) and of cv::resize INTER_AREA halvings (the
// same 2x2 box average), all on the same pixels in one process.

#include "bench_ratio.h"

#include "core/io/image.h"
#include "core/register_core_types.h"
#include "drivers/register_driver_types.h"
#include "modules/jpg/register_types.h"

#include <opencv2/imgproc.hpp>
#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

namespace bench_image_local {

// A smooth RGBA8 picture with some detail, so the codecs do realistic work.
Ref<Image> make_picture(int p_width, int p_height) {
	Ref<Image> image = Image::create_empty(p_width, p_height, false, Image::FORMAT_RGBA8);
	uint8_t *bytes = image->ptrw();
	for (int y = 0; y < p_height; y++) {
		for (int x = 0; x < p_width; x++) {
			uint8_t *p = bytes + (int64_t(y) * p_width + x) * 4;
			p[0] = uint8_t(x * 255 / p_width);
			p[1] = uint8_t(y * 255 / p_height);
			p[2] = uint8_t((x * y) >> 6);
			p[3] = 255;
		}
	}
	return image;
}

struct Fixture {
	Ref<Image> picture;
	Ref<Image> rgb;
	Vector<uint8_t> png;
	Vector<uint8_t> jpeg;
};

void png_decode_engine(benchmark::State &p_state, const Fixture *p_fixture) {
	Ref<Image> image = memnew(Image);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(image->load_png_from_buffer(p_fixture->png));
	}
}

void png_decode_libpng(benchmark::State &p_state, const Fixture *p_fixture) {
	std::vector<uint8_t> pixels;
	for (auto _ : p_state) {
		png_image img;
		memset(&img, 0, sizeof(img));
		img.version = PNG_IMAGE_VERSION;
		png_image_begin_read_from_memory(&img, p_fixture->png.ptr(), size_t(p_fixture->png.size()));
		img.format = PNG_FORMAT_RGBA;
		pixels.resize(PNG_IMAGE_SIZE(img));
		benchmark::DoNotOptimize(png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr));
	}
}

void png_encode_engine(benchmark::State &p_state, const Fixture *p_fixture) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(p_fixture->picture->save_png_to_buffer().size());
	}
}

void png_encode_libpng(benchmark::State &p_state, const Fixture *p_fixture) {
	const Vector<uint8_t> pixels = p_fixture->picture->get_data();
	std::vector<uint8_t> out;
	for (auto _ : p_state) {
		png_image img;
		memset(&img, 0, sizeof(img));
		img.version = PNG_IMAGE_VERSION;
		img.width = uint32_t(p_fixture->picture->get_width());
		img.height = uint32_t(p_fixture->picture->get_height());
		img.format = PNG_FORMAT_RGBA;
		png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
		out.resize(size);
		benchmark::DoNotOptimize(png_image_write_to_memory(&img, out.data(), &size, 0, pixels.ptr(), 0, nullptr));
	}
}

void jpeg_decode_engine(benchmark::State &p_state, const Fixture *p_fixture) {
	Ref<Image> image = memnew(Image);
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(image->load_jpg_from_buffer(p_fixture->jpeg));
	}
}

void jpeg_decode_turbojpeg(benchmark::State &p_state, const Fixture *p_fixture) {
	std::vector<uint8_t> pixels;
	for (auto _ : p_state) {
		tjhandle tj = tjInitDecompress();
		int w, h, subsamp, colorspace;
		tjDecompressHeader3(tj, p_fixture->jpeg.ptr(), (unsigned long)p_fixture->jpeg.size(), &w, &h, &subsamp,
							&colorspace);
		pixels.resize(size_t(w) * h * 3);
		benchmark::DoNotOptimize(tjDecompress2(tj, p_fixture->jpeg.ptr(), (unsigned long)p_fixture->jpeg.size(),
											   pixels.data(), w, 0, h, TJPF_RGB, 0));
		tjDestroy(tj);
	}
}

void jpeg_encode_engine(benchmark::State &p_state, const Fixture *p_fixture) {
	for (auto _ : p_state) {
		benchmark::DoNotOptimize(p_fixture->rgb->save_jpg_to_buffer(0.75f).size());
	}
}

void jpeg_encode_turbojpeg(benchmark::State &p_state, const Fixture *p_fixture) {
	const Vector<uint8_t> pixels = p_fixture->rgb->get_data();
	for (auto _ : p_state) {
		tjhandle tj = tjInitCompress();
		unsigned char *jpeg = nullptr;
		unsigned long size = 0;
		tjCompress2(tj, pixels.ptr(), p_fixture->rgb->get_width(), 0, p_fixture->rgb->get_height(), TJPF_RGB, &jpeg,
					&size, TJSAMP_420, 75, 0);
		std::vector<uint8_t> out(jpeg, jpeg + size);
		benchmark::DoNotOptimize(out.data());
		tjFree(jpeg);
		tjDestroy(tj);
	}
}

void resize_engine(benchmark::State &p_state, const Fixture *p_fixture, Image::Interpolation p_mode) {
	for (auto _ : p_state) {
		Ref<Image> image = Image::create_from_data(p_fixture->picture->get_width(), p_fixture->picture->get_height(),
												   false, Image::FORMAT_RGBA8, p_fixture->picture->get_data());
		image->resize(1024, 1024, p_mode);
		benchmark::DoNotOptimize(image->get_data().ptr());
	}
}

void resize_opencv(benchmark::State &p_state, const Fixture *p_fixture, int p_mode) {
	const Vector<uint8_t> pixels = p_fixture->picture->get_data();
	const cv::Mat source(p_fixture->picture->get_height(), p_fixture->picture->get_width(), CV_8UC4,
						 const_cast<uint8_t *>(pixels.ptr()));
	cv::setNumThreads(0);
	for (auto _ : p_state) {
		cv::Mat out;
		cv::resize(source, out, cv::Size(1024, 1024), 0, 0, p_mode);
		benchmark::DoNotOptimize(out.data);
	}
}

void mipmaps_engine(benchmark::State &p_state, const Fixture *p_fixture) {
	for (auto _ : p_state) {
		Ref<Image> image = Image::create_from_data(p_fixture->picture->get_width(), p_fixture->picture->get_height(),
												   false, Image::FORMAT_RGBA8, p_fixture->picture->get_data());
		image->generate_mipmaps();
		benchmark::DoNotOptimize(image->get_data().ptr());
	}
}

// Every level down to 1x1 from the previous one, as the engine's chain is built.
void mipmaps_opencv(benchmark::State &p_state, const Fixture *p_fixture, bool p_pyramid) {
	const Vector<uint8_t> pixels = p_fixture->picture->get_data();
	const cv::Mat source(p_fixture->picture->get_height(), p_fixture->picture->get_width(), CV_8UC4,
						 const_cast<uint8_t *>(pixels.ptr()));
	cv::setNumThreads(0);
	for (auto _ : p_state) {
		cv::Mat level = source.clone();
		while (level.cols > 1 || level.rows > 1) {
			cv::Mat next;
			const cv::Size size(level.cols > 1 ? level.cols / 2 : 1, level.rows > 1 ? level.rows / 2 : 1);
			if (p_pyramid) {
				cv::pyrDown(level, next, size);
			} else {
				cv::resize(level, next, size, 0, 0, cv::INTER_AREA);
			}
			level = next;
		}
		benchmark::DoNotOptimize(level.data);
	}
}

void register_all() {
	bench::use_core_types();
	register_core_driver_types();
	initialize_jpg_module(MODULE_INITIALIZATION_LEVEL_SCENE);
	Fixture &fixture = const_cast<Fixture &>(bench::keep(Fixture()));
	fixture.picture = make_picture(2048, 2048);
	fixture.rgb = Image::create_from_data(2048, 2048, false, Image::FORMAT_RGBA8, fixture.picture->get_data());
	fixture.rgb->convert(Image::FORMAT_RGB8);
	fixture.png = fixture.picture->save_png_to_buffer();
	fixture.jpeg = fixture.rgb->save_jpg_to_buffer(0.75f);
	const Fixture *f = &fixture;
	bench::add_benchmark({"png_decode", "engine", "2048"}, png_decode_engine, f);
	bench::add_benchmark({"png_decode", "libpng", "2048"}, png_decode_libpng, f);
	bench::add_benchmark({"png_encode", "engine", "2048"}, png_encode_engine, f);
	bench::add_benchmark({"png_encode", "libpng", "2048"}, png_encode_libpng, f);
	bench::add_benchmark({"jpeg_decode", "engine", "2048"}, jpeg_decode_engine, f);
	bench::add_benchmark({"jpeg_decode", "turbojpeg", "2048"}, jpeg_decode_turbojpeg, f);
	bench::add_benchmark({"jpeg_encode", "engine", "2048"}, jpeg_encode_engine, f);
	bench::add_benchmark({"jpeg_encode", "turbojpeg", "2048"}, jpeg_encode_turbojpeg, f);
	const struct {
		const char *name;
		Image::Interpolation engine;
		int opencv;
	} modes[] = {{"bilinear", Image::INTERPOLATE_BILINEAR, cv::INTER_LINEAR},
				 {"cubic", Image::INTERPOLATE_CUBIC, cv::INTER_CUBIC},
				 {"lanczos", Image::INTERPOLATE_LANCZOS, cv::INTER_LANCZOS4}};
	for (const auto &mode : modes) {
		bench::add_benchmark({"resize_to_1024", "engine", mode.name}, resize_engine, f, mode.engine);
		bench::add_benchmark({"resize_to_1024", "opencv", mode.name}, resize_opencv, f, mode.opencv);
	}
	bench::add_benchmark({"mipmaps", "engine", "2048"}, mipmaps_engine, f);
	bench::add_benchmark({"mipmaps", "opencv_pyrdown", "2048"}, mipmaps_opencv, f, true);
	bench::add_benchmark({"mipmaps", "opencv_area", "2048"}, mipmaps_opencv, f, false);
}

} // namespace bench_image_local

int main(int argc, char **argv) {
	return bench::run(argc, argv, bench_image_local::register_all);
}
