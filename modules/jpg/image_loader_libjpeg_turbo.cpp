#include "modules/jpg/image_loader_libjpeg_turbo.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/file_access_safe_save.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <turbojpeg.h>

#include <cstring>

namespace image_loader_libjpeg_turbo_local {

// Owns one TurboJPEG instance for the length of a call.
struct TurboHandle {
	tjhandle handle;
	explicit TurboHandle(tjhandle p_handle) : handle(p_handle) {}
	~TurboHandle() {
		if (handle) {
			tjDestroy(handle);
		}
	}
	TurboHandle(const TurboHandle &) = delete;
	TurboHandle &operator=(const TurboHandle &) = delete;
};

} // namespace image_loader_libjpeg_turbo_local

using namespace image_loader_libjpeg_turbo_local;

Error jpeg_turbo_load_image_from_buffer(Image *p_image, const uint8_t *p_buffer, int p_length) {
	TurboHandle tj(tjInitDecompress());
	if (!tj.handle) {
		return FAILED;
	}
	int width, height, subsamp, colorspace;
	if (p_length <= 0 ||
		tjDecompressHeader3(tj.handle, p_buffer, (unsigned long)p_length, &width, &height, &subsamp, &colorspace) < 0) {
		return ERR_FILE_CORRUPT;
	}
	if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
		ERR_PRINT("JPEGTurbo: JPEG files with CMYK or YCCK colorspaces are not currently supported.");
		return ERR_UNAVAILABLE;
	}
	// Header sizes are outside input: bounded before anything is allocated.
	if (width <= 0 || height <= 0 || width > Image::MAX_WIDTH || height > Image::MAX_HEIGHT ||
		int64_t(width) * height > Image::MAX_PIXELS) {
		return ERR_FILE_CORRUPT;
	}
	const bool gray = colorspace == TJCS_GRAY;
	const int pixel_format = gray ? TJPF_GRAY : TJPF_RGB;
	const int64_t bytes_per_pixel = gray ? 1 : 3;
	Vector<uint8_t> data;
	const Error err = data.resize(bytes_per_pixel * width * height);
	if (err != OK) {
		return err;
	}
	if (tjDecompress2(tj.handle, p_buffer, (unsigned long)p_length, data.ptrw(), width, 0, height, pixel_format, 0) <
		0) {
		if (tjGetErrorCode(tj.handle) != TJERR_WARNING) {
			return ERR_FILE_CORRUPT;
		}
		WARN_PRINT(tjGetErrorStr2(tj.handle));
	}
	p_image->initialize_data(width, height, false, gray ? Image::FORMAT_L8 : Image::FORMAT_RGB8, data);
	return OK;
}

Ref<Image> _jpeg_turbo_mem_loader_func(const uint8_t *p_jpeg, int p_size) {
	Ref<Image> img;
	img.instantiate();
	const Error err = jpeg_turbo_load_image_from_buffer(img.ptr(), p_jpeg, p_size);
	ERR_FAIL_COND_V(err, Ref<Image>());
	return img;
}

Vector<uint8_t> _jpeg_turbo_buffer_save_func(const Ref<Image> &p_img, float p_quality) {
	Vector<uint8_t> output;
	ERR_FAIL_COND_V(p_img.is_null() || p_img->is_empty(), output);
	Ref<Image> image = Image::create_from_data(p_img->get_width(), p_img->get_height(), p_img->has_mipmaps(),
											   p_img->get_format(), p_img->get_data());
	if (image->is_compressed()) {
		const Error error = image->decompress();
		ERR_FAIL_COND_V_MSG(error != OK, output, "Couldn't decompress image.");
	}
	if (image->get_format() != Image::FORMAT_RGB8) {
		image->convert(Image::FORMAT_RGB8);
	}
	TurboHandle tj(tjInitCompress());
	ERR_FAIL_COND_V_MSG(tj.handle == nullptr, output, "Couldn't create tjhandle");
	// Whole percent; TurboJPEG's quality range is 1..100.
	const int quality = p_quality * 100.0f >= 1.0f && p_quality * 100.0f < 101.0f ? int(p_quality * 100.0f) : 0;
	if (quality < 1 || quality > 100) {
		ERR_FAIL_V_MSG(output, "Couldn't set jpg quality");
	}
	unsigned char *jpeg = nullptr;
	unsigned long jpeg_size = 0;
	const Vector<uint8_t> pixels = image->get_data();
	if (tjCompress2(tj.handle, pixels.ptr(), image->get_width(), 0, image->get_height(), TJPF_RGB, &jpeg, &jpeg_size,
					TJSAMP_420, quality, 0) < 0) {
		tjFree(jpeg);
		ERR_FAIL_V_MSG(output, "Couldn't compress jpg");
	}
	if (output.resize(int64_t(jpeg_size)) == OK) {
		memcpy(output.ptrw(), jpeg, jpeg_size);
	}
	tjFree(jpeg);
	return output;
}

Error _jpeg_turbo_save_func(const String &p_path, const Ref<Image> &p_img, float p_quality) {
	const Vector<uint8_t> data = _jpeg_turbo_buffer_save_func(p_img, p_quality);
	ERR_FAIL_COND_V(data.size() == 0, FAILED);
	FileAccessSafeSave save;
	const Error err = save.open(p_path);
	ERR_FAIL_COND_V_MSG(err, err, vformat("Can't save JPG at path: '%s'.", p_path));
	save.get_file()->store_buffer(data.ptr(), uint64_t(data.size()));
	ERR_FAIL_COND_V_MSG(save.commit() != OK, FAILED, "Failed writing jpg to file");
	return OK;
}

Error ImageLoaderLibJPEGTurbo::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t, float) {
	Vector<uint8_t> src_image;
	const Error err = read_whole_file(p_file, src_image);
	if (err != OK) {
		return err;
	}
	return jpeg_turbo_load_image_from_buffer(p_image.ptr(), src_image.ptr(), int(src_image.size()));
}

void ImageLoaderLibJPEGTurbo::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("jpg");
	p_extensions->push_back("jpeg");
}

ImageLoaderLibJPEGTurbo::ImageLoaderLibJPEGTurbo() {
	Image::_jpg_mem_loader_func = _jpeg_turbo_mem_loader_func;
	Image::save_jpg_func = _jpeg_turbo_save_func;
	Image::save_jpg_buffer_func = _jpeg_turbo_buffer_save_func;
}
