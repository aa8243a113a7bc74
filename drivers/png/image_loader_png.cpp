#include "drivers/png/image_loader_png.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "drivers/png/png_driver_common.h"

Error ImageLoaderPNG::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, uint32_t p_flags, float) {
	const uint64_t length = p_file->get_length();
	Vector<uint8_t> file_buffer;
	const Error err = file_buffer.resize(int64_t(length));
	if (err != OK) {
		return err;
	}
	// A file shorter than it claims is as damaged as one libpng rejects.
	if (length > 0 && p_file->get_buffer(file_buffer.ptrw(), length) != length) {
		return ERR_FILE_CORRUPT;
	}
	return PNGDriverCommon::png_to_image(file_buffer.ptr(), size_t(length), (p_flags & FLAG_FORCE_LINEAR) != 0,
										 p_image);
}

void ImageLoaderPNG::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("png");
}

Ref<Image> ImageLoaderPNG::load_mem_png(const uint8_t *p_png, int p_size) {
	Ref<Image> image;
	image.instantiate();
	const Error err = PNGDriverCommon::png_to_image(p_png, size_t(p_size < 0 ? 0 : p_size), false, image);
	ERR_FAIL_COND_V(err, Ref<Image>());
	return image;
}

Ref<Image> ImageLoaderPNG::unpack_mem_png(const uint8_t *p_png, int p_size) {
	ERR_FAIL_COND_V(p_size < 4, Ref<Image>());
	ERR_FAIL_COND_V(p_png[0] != 'P' || p_png[1] != 'N' || p_png[2] != 'G' || p_png[3] != ' ', Ref<Image>());
	return load_mem_png(&p_png[4], p_size - 4);
}

Vector<uint8_t> ImageLoaderPNG::lossless_pack_png(const Ref<Image> &p_image) {
	Vector<uint8_t> out_buffer;
	if (out_buffer.resize(4) != OK) {
		ERR_FAIL_V(Vector<uint8_t>());
	}
	uint8_t *header = out_buffer.ptrw();
	header[0] = 'P';
	header[1] = 'N';
	header[2] = 'G';
	header[3] = ' ';
	if (PNGDriverCommon::image_to_png(p_image, out_buffer) != OK) {
		ERR_FAIL_V(Vector<uint8_t>());
	}
	return out_buffer;
}

Ref<Image> ImageLoaderPNG::_unpack_vector(const Vector<uint8_t> &p_data) {
	return unpack_mem_png(p_data.ptr(), int(p_data.size()));
}

ImageLoaderPNG::ImageLoaderPNG() {
	Image::_png_mem_loader_func = load_mem_png;
	Image::_png_mem_unpacker_func = unpack_mem_png;
	Image::png_unpacker = _unpack_vector;
	Image::png_packer = lossless_pack_png;
}
