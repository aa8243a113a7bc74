// The start-up's hand-over of the core services to the engine, the project's
// translations, and the image codecs that start-up registers.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/image.h"
#include "core/io/ip.h"
#include "core/os/time.h"
#include "core/string/translation_server.h"
#include "drivers/register_driver_types.h"
#include "main/main_services.h"
#include "modules/register_module_types.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace test_main_services_local {

class MainServicesTest : public TempDirTest {
protected:
	CaptureOS os;
	ErrorCapture errors;
	Engine engine;
	ProjectSettings settings;
	TranslationServer translation;
	Time time;

	String file(const char *p_name) const { return String::from_utf8(path_of(p_name).string().c_str()); }
};

TEST_F(MainServicesTest, CoreSingletonsReachTheEngineUnderTheirNames) {
	main_add_core_singletons();
	ASSERT_NE(IP::get_singleton(), nullptr);
	const struct {
		const char *name;
		Object *object;
	} cases[] = {
			{"TranslationServer", &translation},
			{"Time", &time},
			{"IP", IP::get_singleton()},
	};
	for (const auto &c : cases) {
		ASSERT_TRUE(engine.has_singleton(c.name)) << c.name;
		EXPECT_EQ(engine.get_singleton_object(c.name), c.object) << c.name;
	}
}

TEST_F(MainServicesTest, TranslationsAndLocaleComeFromTheProject) {
	{
		std::ofstream po(path_of("fr.po"));
		po << "msgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\nmsgid \"Hello\"\nmsgstr \"Bonjour\"\n";
	}
	PackedStringArray paths;
	paths.push_back(file("fr.po"));
	paths.push_back(file("missing.po"));
	settings.set_setting("internationalization/locale/translations", paths);

	main_setup_translations("fr");
	EXPECT_EQ(translation.get_locale(), "fr");
	EXPECT_EQ(translation.get_main_domain()->translate("Hello"), StringName("Bonjour"));
	// A listed file that does not load is skipped after its error.
	const std::vector<std::string> shown = errors.get_shown_errors();
	ASSERT_FALSE(shown.empty());
	EXPECT_NE(shown.front().find("missing.po"), std::string::npos) << shown.front();
}

TEST_F(MainServicesTest, EmptyLocaleKeepsTheCurrentOne) {
	const String before = translation.get_locale();
	main_setup_translations(String());
	EXPECT_EQ(translation.get_locale(), before);
	EXPECT_TRUE(errors.get_shown_errors().empty());
	EXPECT_TRUE(settings.has_setting("internationalization/locale/fallback"));
}

TEST_F(MainServicesTest, StartUpCodecsLoadImagesWrittenToDisk) {
	register_core_driver_types();
	for (int level = MODULE_INITIALIZATION_LEVEL_CORE; level <= MODULE_INITIALIZATION_LEVEL_SCENE; level++) {
		initialize_modules(ModuleInitializationLevel(level));
	}
	Ref<Image> written = Image::create_empty(8, 4, false, Image::FORMAT_RGB8);
	written->fill(Color(1, 0, 0));
	written->set_pixel(7, 3, Color(0, 0, 1));

	// The PNG codec is the core driver's, JPEG and WebP come from their modules.
	const struct {
		const char *name;
		Error (*save)(const Ref<Image> &, const String &);
		float tolerance;
	} cases[] = {
			{"picture.png", [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_png(p_path); },
			 0},
			{"picture.jpg",
			 [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_jpg(p_path, 1); }, 0.1f},
			{"picture.webp", [](const Ref<Image> &p_image, const String &p_path) { return p_image->save_webp(p_path); },
			 0},
	};
	for (const auto &c : cases) {
		ASSERT_EQ(c.save(written, file(c.name)), OK) << c.name;
		Ref<Image> loaded = Image::load_from_file(file(c.name));
		ASSERT_TRUE(loaded.is_valid()) << c.name;
		EXPECT_EQ(loaded->get_width(), 8) << c.name;
		EXPECT_EQ(loaded->get_height(), 4) << c.name;
		EXPECT_NEAR(loaded->get_pixel(0, 0).r, 1, c.tolerance) << c.name;
		EXPECT_NEAR(loaded->get_pixel(0, 0).b, 0, c.tolerance) << c.name;
	}
	const Ref<Image> exact = Image::load_from_file(file("picture.png"));
	EXPECT_EQ(exact->get_pixel(7, 3), Color(0, 0, 1));

	for (int level = MODULE_INITIALIZATION_LEVEL_SCENE; level >= MODULE_INITIALIZATION_LEVEL_CORE; level--) {
		uninitialize_modules(ModuleInitializationLevel(level));
	}
	unregister_core_driver_types();
}

} // namespace test_main_services_local
