// The boot splash: the project's PNG, an invisible picture when the splash is
// switched off, or the built-in default, shown on the splash background.

#include "main/main_start_steps.h"

#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "core/io/image_loader.h"
#include "core/io/resource_uid.h"
#include "main/default_images.h"
#include "servers/rendering_server.h"

namespace boot_splash_local {

// The project's splash picture; null for the default one.
Ref<Image> project_boot_image(bool p_show_image, String p_image_path) {
	Ref<Image> image;
	if (!p_show_image) {
		image.instantiate();
		image->initialize_data(1, 1, false, Image::FORMAT_RGBA8);
		image->set_pixel(0, 0, Color(0, 0, 0, 0));
		return image;
	}
	if (p_image_path.begins_with("uid://")) {
		const ResourceUID *uids = ResourceUID::get_singleton();
		const ResourceUID::ID id = uids->text_to_id(p_image_path);
		p_image_path = uids->has_id(id) ? uids->get_id_path(id).strip_edges() : String();
	}
	if (p_image_path.is_empty()) {
		return image;
	}
	image.instantiate();
	if (ImageLoader::load_image(p_image_path, image) != OK) {
		const String reason = p_image_path.ends_with(".png") ? String() : String("The only supported format is PNG.");
		ERR_PRINT("Non-existing or invalid boot splash at '" + p_image_path + "'. " + reason +
				  " Loading default splash.");
		image.unref();
	}
	return image;
}

Ref<Image> default_boot_image() {
	Vector<uint8_t> bytes;
	bytes.resize(DEFAULT_SPLASH_PNG_SIZE);
	memcpy(bytes.ptrw(), DEFAULT_SPLASH_PNG, DEFAULT_SPLASH_PNG_SIZE);
	Ref<Image> image;
	image.instantiate();
	image->load_png_from_buffer(bytes);
	return image;
}

} // namespace boot_splash_local

void main_setup_boot_logo() {
	const bool show_image = GLOBAL_DEF_BASIC("application/boot_splash/show_image", true);
	const int stretch_mode =
			GLOBAL_DEF_BASIC(PropertyInfo(Variant::INT, "application/boot_splash/stretch_mode", PROPERTY_HINT_ENUM,
										  "Disabled,Keep,Keep Width,Keep Height,Cover,Ignore"),
							 1);
	const bool use_filter = GLOBAL_DEF_BASIC("application/boot_splash/use_filter", true);
	const String image_path = GLOBAL_DEF_BASIC(
			PropertyInfo(Variant::STRING, "application/boot_splash/image", PROPERTY_HINT_FILE, "*.png"), String());

	const Ref<Image> boot_image = boot_splash_local::project_boot_image(show_image, image_path);
	const Color background = GLOBAL_GET("application/boot_splash/bg_color");
	RenderingServer *rendering = RenderingServer::get_singleton();
	if (boot_image.is_valid()) {
		rendering->set_boot_image_with_stretch(boot_image, background,
											   RenderingServerEnums::SplashStretchMode(stretch_mode), use_filter);
	} else {
		const Ref<Image> splash = boot_splash_local::default_boot_image();
		rendering->set_default_clear_color(background);
		rendering->set_boot_image_with_stretch(splash, background, RenderingServerEnums::SPLASH_STRETCH_MODE_DISABLED);
	}
	rendering->set_default_clear_color(GLOBAL_GET("rendering/environment/defaults/default_clear_color"));
}
