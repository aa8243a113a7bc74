#include "modules/svg/image_loader_svg.h"

#include "core/error/error_macros.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/math/math_funcs.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

namespace image_loader_svg_local {

// Size of the document in user units: its width and height, else its view box.
bool document_size(RsvgHandle *p_handle, double &r_width, double &r_height) {
	if (rsvg_handle_get_intrinsic_size_in_pixels(p_handle, &r_width, &r_height)) {
		return true;
	}
	gboolean has_width = false, has_height = false, has_viewbox = false;
	RsvgLength width, height;
	RsvgRectangle viewbox;
	rsvg_handle_get_intrinsic_dimensions(p_handle, &has_width, &width, &has_height, &height, &has_viewbox, &viewbox);
	r_width = viewbox.width;
	r_height = viewbox.height;
	return has_viewbox;
}

int target_edge(double p_units, float p_scale) {
	const int edge = int(std::round(float(p_units) * p_scale));
	return edge < 1 ? 1 : edge;
}

// Cairo's premultiplied native-endian ARGB words to straight R, G, B, A bytes, in place.
void to_straight_rgba(uint8_t *p_pixels, int64_t p_count) {
	for (int64_t i = 0; i < p_count; i++) {
		uint8_t *px = p_pixels + i * 4;
		uint32_t argb;
		memcpy(&argb, px, 4);
		const uint32_t a = argb >> 24;
		uint32_t rgb[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
		for (uint32_t &c : rgb) {
			c = a == 0 ? 0 : (c * 255 + a / 2) / a;
		}
		px[0] = uint8_t(rgb[0]), px[1] = uint8_t(rgb[1]), px[2] = uint8_t(rgb[2]), px[3] = uint8_t(a);
	}
}

// Renders the document scaled to width x height into p_pixels (Cairo's layout).
bool render(RsvgHandle *p_handle, int p_width, int p_height, Vector<uint8_t> &p_pixels) {
	cairo_surface_t *surface =
			cairo_image_surface_create_for_data(p_pixels.ptrw(), CAIRO_FORMAT_ARGB32, p_width, p_height, p_width * 4);
	cairo_t *cr = cairo_create(surface);
	const RsvgRectangle viewport = {0, 0, double(p_width), double(p_height)};
	const bool rendered = rsvg_handle_render_document(p_handle, cr, &viewport, nullptr);
	cairo_destroy(cr);
	cairo_surface_flush(surface);
	const bool ok = rendered && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy(surface);
	return ok;
}

} // namespace image_loader_svg_local

using namespace image_loader_svg_local;

uint32_t SVGColorHasher::hash(const Color &p_color) {
	uint32_t h = 5381;
	for (float component : {p_color.r, p_color.g, p_color.b, p_color.a}) {
		uint32_t bits;
		memcpy(&bits, &component, 4);
		h = h * 33 + bits;
	}
	return h;
}

void ImageLoaderSVG::_replace_color_property(const SVGColorMap &p_color_map, const String &p_prefix, String &r_string) {
	const int prefix_len = p_prefix.length();
	int pos = r_string.find(p_prefix);
	while (pos != -1) {
		pos += prefix_len;
		const int end_pos = r_string.find("\"", pos);
		ERR_FAIL_COND_MSG(end_pos == -1, vformat("Malformed SVG string after property \"%s\".", p_prefix));
		const String color_code = r_string.substr(pos, end_pos - pos);
		if (color_code != "none" && !color_code.begins_with("url(")) {
			const Color color = Color::html_is_valid(color_code) ? Color::html(color_code) : Color::named(color_code);
			const Color *mapped = p_color_map.getptr(color);
			if (mapped) {
				r_string = r_string.substr(0, pos) + "#" + mapped->to_html(false) + r_string.substr(end_pos);
			}
		}
		pos = r_string.find(p_prefix, pos);
	}
}

Error ImageLoaderSVG::create_image_from_utf8_buffer(Ref<Image> p_image, const uint8_t *p_buffer, int p_buffer_size,
													float p_scale, bool) {
	ERR_FAIL_COND_V_MSG(Math::is_zero_approx(p_scale), ERR_INVALID_PARAMETER,
						"ImageLoaderSVG: Can't load SVG with a scale of 0.");
	if (!p_buffer || p_buffer_size <= 0) {
		return ERR_INVALID_DATA;
	}
	RsvgHandle *handle = rsvg_handle_new_from_data(p_buffer, gsize(p_buffer_size), nullptr);
	double units_w = 0, units_h = 0;
	if (!handle || !document_size(handle, units_w, units_h)) {
		if (handle) {
			g_object_unref(handle);
		}
		return ERR_INVALID_DATA;
	}
	int width = target_edge(units_w, p_scale), height = target_edge(units_h, p_scale);
	if (width > MAX_DIMENSION || height > MAX_DIMENSION) {
		WARN_PRINT(
				vformat(String(U"ImageLoaderSVG: Target canvas dimensions %d\u00D7%d (with scale %.2f) exceed the max "
							   U"supported dimensions %d\u00D7%d. The target canvas will be scaled down."),
						width, height, p_scale, MAX_DIMENSION, MAX_DIMENSION));
		width = MIN(width, MAX_DIMENSION);
		height = MIN(height, MAX_DIMENSION);
	}
	Vector<uint8_t> pixels;
	pixels.resize(int64_t(width) * height * 4);
	memset(pixels.ptrw(), 0, size_t(pixels.size()));
	const bool rendered = render(handle, width, height, pixels);
	g_object_unref(handle);
	ERR_FAIL_COND_V_MSG(!rendered, FAILED, "ImageLoaderSVG: Couldn't draw the SVG document.");
	to_straight_rgba(pixels.ptrw(), int64_t(width) * height);
	p_image->initialize_data(width, height, false, Image::FORMAT_RGBA8, pixels);
	return OK;
}

Error ImageLoaderSVG::create_image_from_text(Ref<Image> p_image, const String &p_string, float p_scale, bool p_upsample,
											 const SVGColorMap &p_color_map) {
	String svg = p_string;
	if (p_color_map.size()) {
		_replace_color_property(p_color_map, "stop-color=\"", svg);
		_replace_color_property(p_color_map, "fill=\"", svg);
		_replace_color_property(p_color_map, "stroke=\"", svg);
	}
	const CharString utf8 = svg.utf8();
	return create_image_from_utf8_buffer(p_image, reinterpret_cast<const uint8_t *>(utf8.get_data()), utf8.length(),
										 p_scale, p_upsample);
}

Ref<Image> ImageLoaderSVG::load_mem_svg(const uint8_t *p_svg, int p_size, float p_scale) {
	Ref<Image> img;
	img.instantiate();
	Ref<ImageLoaderSVG> svg_loader;
	svg_loader.instantiate();
	const Error err = svg_loader->create_image_from_utf8_buffer(img, p_svg, p_size, p_scale, false);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Image>(),
						vformat("ImageLoaderSVG: Failed to create SVG from buffer, error code %d.", err));
	return img;
}

Error ImageLoaderSVG::load_image(Ref<Image> p_image, Ref<FileAccess> p_fileaccess, uint32_t p_flags, float p_scale) {
	const uint64_t size = p_fileaccess->get_length() - p_fileaccess->get_position();
	Vector<uint8_t> buffer;
	buffer.resize(int64_t(size));
	p_fileaccess->get_buffer(buffer.ptrw(), size);
	String svg;
	const Error utf8_error = svg.append_utf8(reinterpret_cast<const char *>(buffer.ptr()), int(buffer.size()));
	if (utf8_error != OK) {
		return utf8_error;
	}
	const Error err = create_image_from_text(p_image, svg, p_scale, false,
											 (p_flags & FLAG_CONVERT_COLORS) ? load_color_map : SVGColorMap());
	if (err != OK) {
		return err;
	}
	if (p_image->is_empty()) {
		return ERR_INVALID_DATA;
	}
	if (p_flags & FLAG_FORCE_LINEAR) {
		p_image->srgb_to_linear();
	}
	return OK;
}

void ImageLoaderSVG::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("svg");
}

ImageLoaderSVG::ImageLoaderSVG() {
	Image::_svg_scalable_mem_loader_func = load_mem_svg;
}
