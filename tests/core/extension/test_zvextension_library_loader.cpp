#include "core/extension/zvextension_library_loader.h"

#include "core/config/project_settings.h"
#include "core/extension/zvextension_manager.h"
#include "core/io/file_access.h"
#include "tests/support/error_capture.h"
#include "tests/support/file_fixture.h"
#include "tests/support/test_os.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_zvextension_library_loader_local {

using testing::ElementsAre;
using testing::HasSubstr;

class ZVExtensionLibraryLoaderTest : public FileFixtureTest {
protected:
	TestOS os;
	ProjectSettings settings;

	// Writes a configuration file whose only library key is "x86_64", a feature of every build.
	String write_config(const std::string &p_name, const std::string &p_configuration) const {
		write_bytes(p_name, "[configuration]\nentry_symbol = \"init\"\n" + p_configuration +
									"\n[libraries]\nx86_64 = \"bin/lib.so\"\n");
		return host(p_name);
	}
};

bool loader_test_feature(const String &p_tag) {
	return p_tag == "windows" || p_tag == "x86_64" || p_tag == "template_release";
}

TEST_F(ZVExtensionLibraryLoaderTest, CompatibilityVersionsAreCheckedAgainstTheEngine) {
	struct Case {
		const char *configuration;
		Error expected;
		const char *message;
	};
	const Case cases[] = {
			{"compatibility_minimum = \"4.1\"", OK, ""},
			{"compatibility_minimum = \"4.7.2\"", OK, ""},
			{"compatibility_minimum = \"4.0.9\"", ERR_INVALID_DATA, "must be at least 4.1.0"},
			{"compatibility_minimum = \"3.6\"", ERR_INVALID_DATA, "(3.6.0) must be at least 4.1.0"},
			{"compatibility_minimum = \"4.7.3\"", ERR_INVALID_DATA,
			 "only compatible with Zorva version 4.7.3 or later"},
			{"compatibility_minimum = \"5\"", ERR_INVALID_DATA, "version 5.0.0 or later"},
			{"compatibility_minimum = \"4.1\"\ncompatibility_maximum = \"4.7\"", OK, ""},
			{"compatibility_minimum = \"4.1\"\ncompatibility_maximum = \"4.7.1\"", ERR_INVALID_DATA,
			 "version 4.7.1 or earlier"},
			{"compatibility_minimum = \"4.1\"\ncompatibility_maximum = \"4.6\"", ERR_INVALID_DATA, "4.6 or earlier"},
			{"", ERR_INVALID_DATA, "must contain a \"configuration/compatibility_minimum\" key"},
	};
	for (const Case &c : cases) {
		ErrorCapture capture;
		Ref<ZVExtensionLibraryLoader> loader;
		loader.instantiate();
		EXPECT_EQ(loader->parse_zvextension_file(write_config("x.zvextension", c.configuration)), c.expected)
				<< c.configuration;
		if (c.expected == OK) {
			EXPECT_TRUE(capture.get_shown_errors().empty()) << c.configuration;
		} else {
			EXPECT_THAT(capture.get_shown_errors(), ElementsAre(HasSubstr(c.message))) << c.configuration;
		}
	}
}

TEST_F(ZVExtensionLibraryLoaderTest, TheLibraryWithTheMostMatchingTagsWins) {
	write_bytes("x.zvextension", "[libraries]\nwindows.x86_64 = \"a.dll\"\nwindows.template_release.x86_64 = "
								 "\"b.dll\"\nlinux.x86_64.template_release.extra = \"c.so\"\nx86_64.windows = "
								 "\"d.dll\"\n");
	ZVExtensionLibraryLoader::Config config;
	ASSERT_EQ(ZVExtensionLibraryLoader::read_config(host("x.zvextension"), config), OK);
	EXPECT_EQ(ZVExtensionLibraryLoader::find_extension_library("res://addons/x/x.zvextension", config,
															   &loader_test_feature),
			  "res://addons/x/b.dll");
}

TEST_F(ZVExtensionLibraryLoaderTest, RelativeLibraryPathsFollowTheConfigurationFile) {
	Ref<ZVExtensionLibraryLoader> loader;
	loader.instantiate();
	ASSERT_EQ(loader->parse_zvextension_file(write_config("x.zvextension", "compatibility_minimum = \"4.3\"")), OK);
	EXPECT_EQ(loader->get_library_path(), host("bin/lib.so"));
	EXPECT_EQ(loader->get_entry_symbol(), "init");
}

TEST_F(ZVExtensionLibraryLoaderTest, AListedLibraryThatFailsIsReportedAndSkipped) {
	write_config("proj/addons/x.zvextension", "compatibility_minimum = \"4.1\"");
	write_config("proj/addons/new.zvextension", "compatibility_minimum = \"4.8\"");
	ASSERT_EQ(settings.setup(host("proj"), ""), ERR_FILE_NOT_FOUND);
	ASSERT_TRUE(FileAccess::exists("res://addons/x.zvextension"));
	ASSERT_EQ(ZVExtension::get_extension_list_config_file(),
			  "res://" + settings.get_project_data_dir_name() + "/extension_list.cfg");
	write_bytes("proj/" + std::string(settings.get_project_data_dir_name().utf8().get_data()) + "/extension_list.cfg",
				"\n  res://addons/new.zvextension  \n\t\nres://addons/x.zvextension\n");
	ASSERT_TRUE(FileAccess::exists(ZVExtension::get_extension_list_config_file()));
	ErrorCapture capture;
	ZVExtensionManager::get_singleton()->load_extensions();
	EXPECT_TRUE(ZVExtensionManager::get_singleton()->get_loaded_extensions().is_empty());
	EXPECT_THAT(capture.get_shown_errors(),
				ElementsAre(HasSubstr("ZVExtension only compatible with Zorva version 4.8.0 or later"),
							"Can't open ZVExtension dynamic library: 'res://addons/new.zvextension'.",
							"Error loading extension: 'res://addons/new.zvextension'.",
							"Can't open ZVExtension dynamic library: 'res://addons/x.zvextension'.",
							"Error loading extension: 'res://addons/x.zvextension'."));
}

} // namespace test_zvextension_library_loader_local
