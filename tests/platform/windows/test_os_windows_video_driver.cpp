#include "platform/windows/os_windows.h"

#include "platform/windows/host/winhost.h"
#include "servers/rendering/rendering_server_default.h"
#include "tests/platform/windows/os_windows_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test_os_windows_video_driver_local {

const std::string DISPLAY_CLASS = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4d36e968-e325-11ce-bfc1-08002be10318}";

// A renderer that names the display adapter a test chooses.
class AdapterRenderingServer : public RenderingServerDefault {
public:
	String adapter_name;
	String get_video_adapter_name() const override { return adapter_name; }
};

// One adapter entry under the display class; null values are left out.
struct ClassEntry {
	const char *subkey;
	const char *description;
	const char *adapter_string;
	const char *provider;
	const char *version;
};

typedef std::map<std::string, std::string> WmiDriver;

class OSWindowsVideoDriverTest : public OSWindowsTest {
protected:
	AdapterRenderingServer *rendering_server = nullptr;

	void SetUp() override {
		OSWindowsTest::SetUp();
		winhost::clear_registry();
		winhost::set_wmi_drivers({});
		rendering_server = memnew(AdapterRenderingServer);
		rendering_server->adapter_name = "Test GPU";
	}
	void TearDown() override {
		if (rendering_server) {
			memdelete(rendering_server);
		}
		winhost::set_wmi_drivers({});
		winhost::reset_registry();
		OSWindowsTest::TearDown();
	}
	// A new OS object, which has found no driver yet.
	void renew_os() {
		os->finalize_core();
		delete os;
		os = new OS_Windows;
		os->initialize();
	}
	static void add_entries(const std::vector<ClassEntry> &p_entries) {
		for (const ClassEntry &entry : p_entries) {
			const std::string key = DISPLAY_CLASS + "\\" + entry.subkey;
			const std::pair<const char *, const char *> values[] = {
					{"DriverDesc", entry.description},
					{"HardwareInformation.AdapterString", entry.adapter_string},
					{"ProviderName", entry.provider},
					{"DriverVersion", entry.version},
			};
			for (const auto &[name, value] : values) {
				if (value) {
					winhost::set_registry_value(true, key, name, value);
				}
			}
		}
	}
	std::vector<std::string> driver_info() const {
		std::vector<std::string> result;
		for (const String &part : os->get_video_adapter_driver_info()) {
			result.push_back(part.utf8().get_data());
		}
		return result;
	}
};

TEST_F(OSWindowsVideoDriverTest, RegistryThenManagementService) {
	struct Case {
		const char *label;
		const char *adapter;
		std::vector<ClassEntry> entries;
		std::vector<WmiDriver> wmi;
		const char *failing_call; // Made to fail once, or null.
		DWORD error;
		std::vector<std::string> expected;
		const char *query; // The one query the service runs, or null for none.
	};
	const WmiDriver signed_driver = {
			{"DeviceName", "Test GPU"}, {"DriverProviderName", "Vendor"}, {"DriverVersion", "30.0.1"}};
	const Case cases[] = {
			{"registry description, trimmed",
			 "Test GPU",
			 {{"0000", "Other GPU", nullptr, "Other", "1.0"}, {"0001", " Test GPU ", nullptr, " Vendor ", " 31.0.2 "}},
			 {signed_driver},
			 nullptr,
			 0,
			 {"Vendor", "31.0.2"},
			 nullptr},
			{"registry adapter string when the description is empty",
			 "Test GPU",
			 {{"0000", "", "Test GPU", "Vendor", "31.0.3"}},
			 {},
			 nullptr,
			 0,
			 {"Vendor", "31.0.3"},
			 nullptr},
			{"registry match without a version is passed over",
			 "Test GPU",
			 {{"0000", "Test GPU", nullptr, "Stale", ""}, {"0001", "Test GPU", nullptr, "Vendor", "31.0.4"}},
			 {},
			 nullptr,
			 0,
			 {"Vendor", "31.0.4"},
			 nullptr},
			{"no registry match asks the service",
			 "Test GPU",
			 {{"0000", "Other GPU", nullptr, "Other", "1.0"}},
			 {signed_driver},
			 nullptr,
			 0,
			 {"Vendor", "30.0.1"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"driver name before provider name",
			 "Test GPU",
			 {},
			 {{{"DeviceName", "Test GPU"},
			   {"DriverName", "vgpu.inf"},
			   {"DriverProviderName", "Vendor"},
			   {"DriverVersion", "7"}}},
			 nullptr,
			 0,
			 {"vgpu.inf", "7"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"missing properties read Unknown",
			 "Test GPU",
			 {},
			 {{{"DeviceName", "Test GPU"}}},
			 nullptr,
			 0,
			 {"Unknown", "Unknown"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"no signed driver",
			 "Test GPU",
			 {},
			 {},
			 nullptr,
			 0,
			 {"", ""},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"quotes in the name stay inside the literal",
			 "GPU \"Pro\" = \"x\"",
			 {},
			 {{{"DeviceName", "GPU \"Pro\" = \"x\""}, {"DriverProviderName", "Vendor"}, {"DriverVersion", "8"}}},
			 nullptr,
			 0,
			 {"Vendor", "8"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"GPU \\\"Pro\\\" = \\\"x\\\"\""},
			{"backslashes in the name, one ending it",
			 "GPU\\Pro\\",
			 {},
			 {{{"DeviceName", "GPU\\Pro\\"}, {"DriverProviderName", "Vendor"}, {"DriverVersion", "9"}}},
			 nullptr,
			 0,
			 {"Vendor", "9"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"GPU\\\\Pro\\\\\""},
			{"registry walk fails",
			 "Test GPU",
			 {{"0000", "Test GPU", nullptr, "Vendor", "31.0.5"}},
			 {signed_driver},
			 "RegEnumKeyExW",
			 ERROR_ACCESS_DENIED,
			 {"Vendor", "30.0.1"},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"locator cannot be created",
			 "Test GPU",
			 {},
			 {signed_driver},
			 "CoCreateInstance",
			 DWORD(E_FAIL),
			 {},
			 nullptr},
			{"connection fails",
			 "Test GPU",
			 {},
			 {signed_driver},
			 "IWbemLocator::ConnectServer",
			 DWORD(E_FAIL),
			 {},
			 nullptr},
			{"query fails",
			 "Test GPU",
			 {},
			 {signed_driver},
			 "IWbemServices::ExecQuery",
			 DWORD(E_FAIL),
			 {"", ""},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"enumeration fails",
			 "Test GPU",
			 {},
			 {signed_driver},
			 "IEnumWbemClassObject::Next",
			 DWORD(E_FAIL),
			 {"", ""},
			 "SELECT * FROM Win32_PnPSignedDriver WHERE DeviceName = \"Test GPU\""},
			{"no adapter name",
			 "",
			 {{"0000", "", nullptr, "Vendor", "1.0"}},
			 {{{"DeviceName", ""}}},
			 nullptr,
			 0,
			 {},
			 nullptr},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		renew_os();
		winhost::clear_registry();
		add_entries(c.entries);
		winhost::set_wmi_drivers(c.wmi);
		rendering_server->adapter_name = String::from_utf8(c.adapter);
		if (c.failing_call) {
			winhost::fail_next(c.failing_call, c.error);
		}
		EXPECT_EQ(driver_info(), c.expected);
		EXPECT_EQ(winhost::wmi_queries(), c.query ? std::vector<std::string>{c.query} : std::vector<std::string>());
		EXPECT_EQ(winhost::wmi_objects_alive(), 0);
	}
}

TEST_F(OSWindowsVideoDriverTest, FoundDriverIsKeptForTheRun) {
	add_entries({{"0000", "Test GPU", nullptr, "Vendor", "31.0.1"}});
	EXPECT_EQ(driver_info(), (std::vector<std::string>{"Vendor", "31.0.1"}));
	// Neither a changed registry nor the service is consulted again.
	winhost::clear_registry();
	add_entries({{"0000", "Test GPU", nullptr, "Vendor", "32.0.0"}});
	winhost::set_wmi_drivers({{{"DeviceName", "Test GPU"}, {"DriverVersion", "1"}}});
	EXPECT_EQ(driver_info(), (std::vector<std::string>{"Vendor", "31.0.1"}));
	EXPECT_TRUE(winhost::wmi_queries().empty());
}

TEST_F(OSWindowsVideoDriverTest, UnreachableServiceIsAskedAgain) {
	winhost::set_wmi_drivers({{{"DeviceName", "Test GPU"}, {"DriverProviderName", "Vendor"}, {"DriverVersion", "5"}}});
	winhost::fail_next("IWbemLocator::ConnectServer", DWORD(E_FAIL));
	EXPECT_TRUE(driver_info().empty());
	EXPECT_EQ(driver_info(), (std::vector<std::string>{"Vendor", "5"}));
}

TEST_F(OSWindowsVideoDriverTest, NothingWithoutARenderer) {
	memdelete(rendering_server);
	rendering_server = nullptr;
	add_entries({{"0000", "Test GPU", nullptr, "Vendor", "31.0.1"}});
	EXPECT_TRUE(driver_info().empty());
}

} // namespace test_os_windows_video_driver_local
