// Copies of images and their dictionary form. Copies share the pixel bytes;
// the first writer makes its own.

#include "core/io/image.h"

#include "core/error/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <cstring>

void Image::_take_fields(const Image &p_other) {
	format = p_other.format;
	width = p_other.width;
	height = p_other.height;
	mipmaps = p_other.mipmaps;
	data = p_other.data;
}

void Image::copy_internals_from(const Ref<Image> &p_image) {
	ERR_FAIL_COND_MSG(p_image.is_null(), "Cannot copy image internals: invalid Image object.");
	_take_fields(*p_image);
}

Ref<Image> Image::extract_mipmap_image(int p_mipmap) const {
	ERR_FAIL_INDEX_V(p_mipmap, get_mipmap_count() + 1, Ref<Image>());
	int64_t ofs, size;
	int w, h;
	get_mipmap_offset_size_and_dimensions(p_mipmap, ofs, size, w, h);
	Vector<uint8_t> bytes;
	ERR_FAIL_COND_V(bytes.resize(size) != OK, Ref<Image>());
	memcpy(bytes.ptrw(), data.ptr() + ofs, size_t(size));
	return create_from_data(w, h, false, format, bytes);
}

uint8_t *Image::ptrw() {
	return data.is_empty() ? nullptr : data.ptrw();
}

Dictionary Image::_get_data() const {
	Dictionary d;
	d[String("width")] = width;
	d[String("height")] = height;
	d[String("format")] = get_format_name(format);
	d[String("mipmaps")] = mipmaps;
	d[String("data")] = data;
	return d;
}

void Image::_set_data(const Dictionary &p_data) {
	ERR_FAIL_COND(!p_data.has("width"));
	ERR_FAIL_COND(!p_data.has("height"));
	ERR_FAIL_COND(!p_data.has("format"));
	ERR_FAIL_COND(!p_data.has("mipmaps"));
	ERR_FAIL_COND(!p_data.has("data"));
	const int dwidth = int(int64_t(p_data[String("width")]));
	const int dheight = int(int64_t(p_data[String("height")]));
	const String dformat = p_data[String("format")];
	const bool dmipmaps = p_data[String("mipmaps")];
	const Vector<uint8_t> ddata = p_data[String("data")];
	int ddformat = FORMAT_MAX;
	for (int i = 0; i < FORMAT_MAX; i++) {
		if (dformat == get_format_name(Format(i))) {
			ddformat = i;
			break;
		}
	}
	ERR_FAIL_COND(ddformat == FORMAT_MAX);
	initialize_data(dwidth, dheight, dmipmaps, Format(ddformat), ddata);
}
