#include "platform/windows/os_windows.h"

#include "core/os/memory.h"
#include "platform/windows/host/winhost.h"
#include "servers/text/text_server_dummy.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <dwrite.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace test_os_windows_fonts_local {

constexpr DWORD E_FAIL_CODE = DWORD(0x80004005L);

// A text server that writes Arabic right to left.
class FontsTestTextServer : public TextServerDummy {
public:
	bool is_locale_right_to_left(const String &p_locale) const override { return p_locale.begins_with("ar"); }
};

// An initialised OS over an installed font table whose files lie in the
// temporary folder; each file is named after its face.
class OSWindowsFontsTest : public OSWindowsTest {
protected:
	int held_objects = 0;

	void SetUp() override {
		winhost::fonts_reset();
		OSWindowsTest::SetUp();
		std::filesystem::create_directories(root / "fonts");
		held_objects = winhost::fonts_live_objects();
	}
	void TearDown() override {
		os->finalize();
		EXPECT_EQ(winhost::fonts_live_objects(), 0);
		OSWindowsTest::TearDown();
		winhost::fonts_reset();
	}

	// A face whose file exists under fonts/ with the given name.
	winhost::FontFaceSpec face(const std::string &p_file, int p_weight = 400, int p_stretch = 5, int p_style = 0,
							   std::vector<std::pair<char32_t, char32_t>> p_coverage = {{0x20, 0x7E}}) {
		std::ofstream(root / "fonts" / p_file) << p_file;
		winhost::FontFaceSpec spec;
		spec.weight = p_weight;
		spec.stretch = p_stretch;
		spec.style = p_style;
		spec.files = {font_host_path(p_file)};
		spec.coverage = std::move(p_coverage);
		return spec;
	}
	std::string font_host_path(const std::string &p_file) const { return (root / "fonts" / p_file).string(); }
	// The path the OS layer reports for a file under fonts/.
	String font_path(const std::string &p_file) const {
		return "C:" + String::from_utf8(font_host_path(p_file).c_str());
	}
	void add_family(const std::string &p_name, std::vector<winhost::FontFaceSpec> p_faces) {
		winhost::fonts_add_family({{{"en-us", p_name}}, std::move(p_faces)});
	}
	// Re-runs the start-up of the text-system objects, for injected failures.
	void restart_fonts() {
		os->finalize();
		os->finalize_core();
		os->initialize();
		held_objects = winhost::fonts_live_objects();
	}
	// No font object obtained by a query outlives it.
	void expect_all_released() const { EXPECT_EQ(winhost::fonts_live_objects(), held_objects); }
};

// Installs a text server manager with a primary server for the scope.
class TextServersScope {
	TextServerManager *manager = memnew(TextServerManager);

public:
	TextServersScope() {
		Ref<TextServer> server(memnew(FontsTestTextServer));
		manager->add_interface(server);
		manager->set_primary_interface(server);
	}
	~TextServersScope() { memdelete(manager); }
};

TEST_F(OSWindowsFontsTest, ListsEachFamilyOnceByItsEnglishNameAndReportsTheOthers) {
	winhost::fonts_add_family({{{"fr-fr", "Arial (fr)"}, {"en-US", "Arial"}}, {face("arial.ttf")}});
	winhost::fonts_add_family({{{"ja-jp", "Meiryo JP"}}, {face("meiryo.ttc")}});
	add_family("Times New Roman", {face("times.ttf")});
	add_family("Arial", {face("arial2.ttf")});
	ErrorCapture capture;
	const Vector<String> fonts = os->get_system_fonts();
	EXPECT_EQ(fonts, Vector<String>({"Arial", "Times New Roman"}));
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>({"Condition \"(((HRESULT)(hr)) < 0)\" is true. Continuing."}));
	EXPECT_TRUE(os->has_platform_feature("system_fonts"));
	expect_all_released();
}

TEST_F(OSWindowsFontsTest, ListingSkipsTheFamilyWhoseQueryFails) {
	const std::string HR_FAILED = "Condition \"(((HRESULT)(hr)) < 0)\" is true. Continuing.";
	const struct {
		const char *call;
		std::string error;
	} cases[] = {
			{"IDWriteFontCollection::GetFontFamily",
			 "Condition \"(((HRESULT)(hr)) < 0) || family.is_null()\" is true. Continuing."},
			{"IDWriteFontFamily::GetFamilyNames",
			 "Condition \"(((HRESULT)(hr)) < 0) || family_names.is_null()\" is true. Continuing."},
			{"IDWriteLocalizedStrings::FindLocaleName", HR_FAILED},
			{"IDWriteLocalizedStrings::GetStringLength", HR_FAILED},
			{"IDWriteLocalizedStrings::GetString", HR_FAILED},
	};
	add_family("Arial", {face("arial.ttf")});
	add_family("Verdana", {face("verdana.ttf")});
	for (const auto &c : cases) {
		SCOPED_TRACE(c.call);
		ErrorCapture capture;
		winhost::fail_next(c.call, E_FAIL_CODE);
		EXPECT_EQ(os->get_system_fonts(), Vector<String>({"Verdana"}));
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>({c.error}));
		expect_all_released();
	}
}

TEST_F(OSWindowsFontsTest, FindsTheFileOfTheClosestFaceAndResolvesGenericNames) {
	add_family("Times New Roman", {face("times.ttf"), face("timesbd.ttf", 700), face("timesi.ttf", 400, 5, 2),
								   face("timesbi.ttf", 700, 5, 2)});
	add_family("Arial", {face("arial.ttf"), face("arialn.ttf", 400, 3)});
	add_family("Courier New", {face("cour.ttf")});
	add_family("Comic Sans MS", {face("comic.ttf")});
	add_family("Gabriola", {face("gabriola.ttf")});
	const struct {
		const char *name;
		int weight;
		int stretch;
		bool italic;
		const char *file; // Empty: no path.
	} cases[] = {
			{"serif", 400, 100, false, "times.ttf"},		   {"SERIF", 700, 100, false, "timesbd.ttf"},
			{"times new roman", 400, 100, true, "timesi.ttf"}, {"Times New Roman", 800, 100, true, "timesbi.ttf"},
			{"Sans-Serif", 400, 100, false, "arial.ttf"},	   {"sans-serif", 400, 75, false, "arialn.ttf"},
			{"monospace", 400, 100, false, "cour.ttf"},		   {"cursive", 400, 100, false, "comic.ttf"},
			{"fantasy", 400, 100, false, "gabriola.ttf"},	   {"Not Installed", 400, 100, false, ""},
	};
	ErrorCapture capture;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const String expected = *c.file ? font_path(c.file) : String();
		EXPECT_EQ(os->get_system_font_path(c.name, c.weight, c.stretch, c.italic), expected);
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());
	expect_all_released();
}

TEST_F(OSWindowsFontsTest, WeightsAndWidthsMapToTheNearestNamedStep) {
	const int WEIGHTS[] = {100, 200, 300, 350, 400, 500, 600, 700, 800, 900, 950};
	std::vector<winhost::FontFaceSpec> weights;
	for (int weight : WEIGHTS) {
		weights.push_back(face("w" + std::to_string(weight) + ".ttf", weight));
	}
	add_family("Weights", weights);
	std::vector<winhost::FontFaceSpec> widths;
	for (int stretch = 1; stretch <= 9; stretch++) {
		widths.push_back(face("s" + std::to_string(stretch) + ".ttf", 400, stretch));
	}
	add_family("Widths", widths);

	const std::pair<int, int> weight_cases[] = {
			{1, 100},	{149, 100}, {150, 200}, {249, 200}, {250, 300}, {324, 300}, {325, 350}, {374, 350},
			{375, 400}, {449, 400}, {450, 500}, {549, 500}, {550, 600}, {649, 600}, {650, 700}, {749, 700},
			{750, 800}, {849, 800}, {850, 900}, {924, 900}, {925, 950}, {999, 950},
	};
	for (const auto &[css, step] : weight_cases) {
		SCOPED_TRACE(css);
		EXPECT_EQ(os->get_system_font_path("Weights", css, 100, false), font_path("w" + std::to_string(step) + ".ttf"));
	}
	const std::pair<int, int> stretch_cases[] = {
			{50, 1},  {55, 1},	{56, 2},  {68, 2},	{69, 3},  {80, 3},	{81, 4},  {92, 4},	{93, 5},
			{105, 5}, {106, 6}, {136, 6}, {137, 7}, {143, 7}, {144, 8}, {161, 8}, {162, 9}, {200, 9},
	};
	for (const auto &[percent, step] : stretch_cases) {
		SCOPED_TRACE(percent);
		EXPECT_EQ(os->get_system_font_path("Widths", 400, percent, false),
				  font_path("s" + std::to_string(step) + ".ttf"));
	}
}

TEST_F(OSWindowsFontsTest, PathsUseSlashesAndTheFileNameAsStoredOnDisk) {
	std::ofstream(root / "fonts" / "Segoe.TTF") << "x";
	std::ofstream(root / "fonts" / "second.ttf") << "x";
	winhost::FontFaceSpec renamed;
	renamed.files = {font_host_path("segoe.ttf")};
	winhost::FontFaceSpec memory_first;
	memory_first.files = {"", font_host_path("second.ttf")};
	winhost::FontFaceSpec gone;
	gone.files = {font_host_path("removed.ttf")};
	winhost::FontFaceSpec memory_only;
	memory_only.files = {""};
	add_family("Renamed", {renamed});
	add_family("Memory First", {memory_first});
	add_family("Gone", {gone});
	add_family("Memory Only", {memory_only});

	EXPECT_EQ(os->get_system_font_path("Renamed", 400, 100, false), font_path("Segoe.TTF"));
	EXPECT_EQ(os->get_system_font_path("Memory First", 400, 100, false), font_path("second.ttf"));
	EXPECT_EQ(os->get_system_font_path("Gone", 400, 100, false), font_path("removed.ttf"));
	EXPECT_EQ(os->get_system_font_path("Memory Only", 400, 100, false), String());
	EXPECT_TRUE(font_path("second.ttf").begins_with("C:/"));
	expect_all_released();
}

TEST_F(OSWindowsFontsTest, FailedLookupsGiveNoPathAndKeepNoObject) {
	add_family("Arial", {face("arial.ttf")});
	const char *calls[] = {
			"IDWriteFontCollection::FindFamilyName",
			"IDWriteFontCollection::GetFontFamily",
			"IDWriteFontFamily::GetFirstMatchingFont",
			"IDWriteFont::CreateFontFace",
			"IDWriteFontFace::GetFiles",
			"IDWriteFontFile::GetLoader",
			"IDWriteLocalFontFileLoader::GetFilePathFromKey",
	};
	ErrorCapture capture;
	for (const char *call : calls) {
		SCOPED_TRACE(call);
		winhost::fail_next(call, E_FAIL_CODE);
		EXPECT_EQ(os->get_system_font_path("Arial", 400, 100, false), String());
		expect_all_released();
		EXPECT_EQ(os->get_system_font_path("Arial", 400, 100, false), font_path("arial.ttf"));
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

TEST_F(OSWindowsFontsTest, FallbackFindsTheFontThatShowsTheText) {
	add_family("Arial", {face("arial.ttf"), face("arialbd.ttf", 700)});
	winhost::FontFaceSpec arabic = face("arabic.ttf", 400, 5, 0, {{0x0600, 0x06FF}});
	std::ofstream(root / "fonts" / "arabic_ui.ttf") << "x";
	arabic.files.push_back(font_host_path("arabic_ui.ttf"));
	add_family("Arabic Sans", {arabic});
	TextServersScope text_servers;

	EXPECT_EQ(os->get_system_font_path_for_text("sans-serif", "Hello", "en", "Latn", 700, 100, false),
			  Vector<String>({font_path("arialbd.ttf")}));
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", String::from_utf8("مرحبا"), "ar_EG", "Arab", 400, 150, true),
			  Vector<String>({font_path("arabic.ttf"), font_path("arabic_ui.ttf")}));
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", String::from_utf8("😀"), "en", "Zyyy", 400, 100, false),
			  Vector<String>());
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", "", "en", "Latn", 400, 100, false), Vector<String>());

	const std::vector<winhost::FontFallbackQuery> queries = winhost::fonts_fallback_queries();
	ASSERT_EQ(queries.size(), 4u);
	EXPECT_EQ(queries[0].text, "Hello");
	EXPECT_EQ(queries[0].locale, "en");
	EXPECT_FALSE(queries[0].right_to_left);
	EXPECT_TRUE(queries[0].number_substitution);
	EXPECT_EQ(queries[0].base_family, "Arial");
	EXPECT_EQ(queries[0].weight, int(DWRITE_FONT_WEIGHT_BOLD));
	EXPECT_EQ(queries[0].stretch, int(DWRITE_FONT_STRETCH_NORMAL));
	EXPECT_EQ(queries[0].style, int(DWRITE_FONT_STYLE_NORMAL));
	EXPECT_EQ(queries[1].text, "مرحبا");
	EXPECT_EQ(queries[1].locale, "ar_EG");
	EXPECT_TRUE(queries[1].right_to_left);
	EXPECT_EQ(queries[1].stretch, int(DWRITE_FONT_STRETCH_EXTRA_EXPANDED));
	EXPECT_EQ(queries[1].style, int(DWRITE_FONT_STYLE_ITALIC));
	EXPECT_EQ(queries[3].text, "");
	expect_all_released();
}

TEST_F(OSWindowsFontsTest, FallbackNeedsTheLaterFactoryAndTextServers) {
	add_family("Arial", {face("arial.ttf")});
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false), Vector<String>());

	TextServersScope text_servers;
	winhost::fail_next("IDWriteFactory::QueryInterface(IDWriteFactory2)", E_FAIL_CODE);
	restart_fonts();
	EXPECT_TRUE(os->has_platform_feature("system_fonts"));
	EXPECT_EQ(os->get_system_font_path("Arial", 400, 100, false), font_path("arial.ttf"));
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false), Vector<String>());

	winhost::fail_next("IDWriteFactory2::GetSystemFontFallback", E_FAIL_CODE);
	restart_fonts();
	EXPECT_EQ(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false), Vector<String>());
	EXPECT_TRUE(winhost::fonts_fallback_queries().empty());
}

TEST_F(OSWindowsFontsTest, FallbackFailuresGiveAnEmptyList) {
	add_family("Arial", {face("arial.ttf")});
	TextServersScope text_servers;
	{
		ErrorCapture capture;
		winhost::fail_next("IDWriteFactory::CreateNumberSubstitution", E_FAIL_CODE);
		EXPECT_EQ(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false), Vector<String>());
		EXPECT_EQ(capture.get_shown_errors(),
				  std::vector<std::string>({"Condition \"(((HRESULT)(hr)) < 0) || number_substitution.is_null()\" "
											"is true. Returning: Vector<String>()"}));
	}
	ErrorCapture capture;
	for (const char *call : {"IDWriteFontFallback::MapCharacters", "IDWriteFont::CreateFontFace"}) {
		SCOPED_TRACE(call);
		winhost::fail_next(call, E_FAIL_CODE);
		EXPECT_EQ(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false), Vector<String>());
		expect_all_released();
	}
	EXPECT_TRUE(capture.get_shown_errors().empty());
}

TEST_F(OSWindowsFontsTest, WithoutTheTextSystemEveryQueryIsEmpty) {
	add_family("Arial", {face("arial.ttf")});
	TextServersScope text_servers;
	for (const char *call : {"DWriteCreateFactory", "IDWriteFactory::GetSystemFontCollection"}) {
		SCOPED_TRACE(call);
		os->set_stdout_verbose(true);
		ErrorCapture capture;
		winhost::fail_next(call, E_FAIL_CODE);
		restart_fonts();
		EXPECT_FALSE(os->has_platform_feature("system_fonts"));
		EXPECT_TRUE(os->get_system_fonts().is_empty());
		EXPECT_EQ(os->get_system_font_path("Arial", 400, 100, false), String());
		EXPECT_TRUE(os->get_system_font_path_for_text("Arial", "Hi", "en", "Latn", 400, 100, false).is_empty());
		EXPECT_TRUE(capture.get_shown_errors().empty());
		const std::vector<std::string> printed = capture.get_printed_texts();
		EXPECT_NE(std::find(printed.begin(), printed.end(),
							"Unable to load IDWriteFactory, system font support is disabled."),
				  printed.end());
		os->set_stdout_verbose(false);
	}
}

TEST_F(OSWindowsFontsTest, AMissingFallbackIsToldWhenVerbose) {
	os->set_stdout_verbose(true);
	ErrorCapture capture;
	winhost::fail_next("IDWriteFactory2::GetSystemFontFallback", E_FAIL_CODE);
	restart_fonts();
	const std::vector<std::string> printed = capture.get_printed_texts();
	EXPECT_NE(std::find(printed.begin(), printed.end(),
						"Unable to load IDWriteFactory2, automatic system font fallback is disabled."),
			  printed.end());
	os->set_stdout_verbose(false);
}

} // namespace test_os_windows_fonts_local
