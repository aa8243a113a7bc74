#include "platform/windows/windows_import_hooks.h"

#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"

#include <gtest/gtest.h>

#include <hidsdi.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace test_windows_import_hooks_local {

int first_target, second_target, third_target, replacement_target;

void *address_of(int &p_target) {
	return &p_target;
}

// An image importing GetProcAddress from two modules, one of them also by ordinal.
std::vector<winhost::ImageModule> sample_imports() {
	return {
			{"KERNEL32.dll", {{"", nullptr}, {"GetProcAddress", &first_target}, {"Sleep", &second_target}}},
			{"user32.dll", {{"GetProcAddress", &third_target}}},
	};
}

TEST(WindowsImportHooksTest, ReplacesOnlyTheNamedImportOfTheNamedModule) {
	struct Case {
		const char *module;
		const char *function;
		void *expected_previous;
		// The module and import whose address changes; -1 when none does.
		int changed_module;
		int changed_import;
	};
	const Case cases[] = {
			{"kernel32.dll", "GetProcAddress", &first_target, 0, 1}, {"KERNEL32.DLL", "sleep", &second_target, 0, 2},
			{"user32.dll", "GetProcAddress", &third_target, 1, 0},	 {"kernel32.dll", "Missing", nullptr, -1, -1},
			{"gdi32.dll", "GetProcAddress", nullptr, -1, -1},		 {"kernel32", "GetProcAddress", nullptr, -1, -1},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(c.module) + " " + c.function);
		const std::vector<winhost::ImageModule> modules = sample_imports();
		winhost::ImportImage image(modules);
		void *previous = WindowsImportHooks::replace_import(image.module(), c.module, c.function, &replacement_target);
		EXPECT_EQ(previous, c.expected_previous);
		for (size_t m = 0; m < modules.size(); m++) {
			for (size_t i = 0; i < modules[m].imports.size(); i++) {
				const bool changed = int(m) == c.changed_module && int(i) == c.changed_import;
				EXPECT_EQ(image.import_address(m, i),
						  changed ? address_of(replacement_target) : modules[m].imports[i].address)
						<< m << "/" << i;
			}
		}
		if (c.changed_module >= 0) {
			// The entry was opened for writing and its protection put back.
			EXPECT_EQ(winhost::page_protection(image.import_entry(c.changed_module, c.changed_import)),
					  DWORD(PAGE_READONLY));
		}
	}
}

class WindowsImportHooksDeviceTest : public OSWindowsTest {
protected:
	void TearDown() override {
		winhost::clear_calls();
		OSWindowsTest::TearDown();
	}
};

TEST_F(WindowsImportHooksDeviceTest, OnlyGameControllersAreAskedForTheirName) {
	struct Case {
		const char *label;
		winhost::HidDeviceSpec device;
		ULONG buffer_bytes;
		BOOLEAN expected_result;
		const char16_t *expected_name;
		bool asks_device;
	};
	const Case cases[] = {
			{"game pad", {0x01, 0x05, "Pad Pro", false}, 256, TRUE, u"Pad Pro", true},
			{"joystick", {0x01, 0x04, "Flight Stick", false}, 256, TRUE, u"Flight Stick", true},
			{"multi-axis controller", {0x01, 0x08, "Space Mouse", false}, 256, TRUE, u"Space Mouse", true},
			{"mouse", {0x01, 0x02, "Office Mouse", false}, 256, TRUE, u"Unknown HID Device", false},
			{"keyboard", {0x01, 0x06, "Keys", false}, 256, TRUE, u"Unknown HID Device", false},
			{"game pad usage on another page", {0x0C, 0x05, "Remote", false}, 256, TRUE, u"Unknown HID Device", false},
			{"unreadable descriptor", {0x01, 0x05, "Broken Pad", true}, 256, TRUE, u"Unknown HID Device", false},
			{"fixed name that just fits", {0x01, 0x02, "Mouse", false}, 38, TRUE, u"Unknown HID Device", false},
			{"fixed name that does not fit", {0x01, 0x02, "Mouse", false}, 37, FALSE, nullptr, false},
			{"game pad name that does not fit", {0x01, 0x05, "Pad Pro", false}, 8, FALSE, nullptr, true},
	};
	for (bool look_up : {true, false}) {
		for (const Case &c : cases) {
			SCOPED_TRACE(std::string(c.label) + (look_up ? " (looked up)" : " (imported)"));
			winhost::clear_calls();
			HANDLE device = winhost::hid_open_device(c.device);
			char16_t buffer[128];
			std::fill(std::begin(buffer), std::end(buffer), u'#');
			EXPECT_EQ(winhost::dinput8_product_string(device, buffer, c.buffer_bytes, look_up), c.expected_result);
			if (c.expected_name) {
				EXPECT_EQ(std::u16string(buffer), std::u16string(c.expected_name));
			}
			const std::vector<std::string> calls = winhost::calls();
			EXPECT_EQ(std::count(calls.begin(), calls.end(), "HidD_GetProductString"), c.asks_device ? 1 : 0);
			CloseHandle(device);
		}
	}
	EXPECT_EQ(winhost::hid_preparsed_open(), 0);
}

TEST_F(WindowsImportHooksDeviceTest, OtherLookUpsReachTheSystem) {
	// Installing again must not make the hook pass look-ups on to itself.
	WindowsImportHooks::install();
	HMODULE kernel32 = LoadLibraryA("kernel32.dll");
	struct Case {
		LPCSTR name;
	};
	const Case cases[] = {{"SetThreadDescription"}, {"NoSuchFunction"}, {reinterpret_cast<LPCSTR>(uintptr_t(7))}};
	for (const Case &c : cases) {
		EXPECT_EQ(winhost::dinput8_get_proc_address(kernel32, c.name), GetProcAddress(kernel32, c.name));
	}
	EXPECT_NE(winhost::dinput8_get_proc_address(kernel32, "SetThreadDescription"), nullptr);
	FreeLibrary(kernel32);
}

TEST_F(WindowsImportHooksDeviceTest, WithoutTheHooksEveryDeviceIsAsked) {
	winhost::dinput8_reset();
	HANDLE mouse = winhost::hid_open_device({0x01, 0x02, "Office Mouse", false});
	char16_t buffer[64] = {};
	EXPECT_TRUE(winhost::dinput8_product_string(mouse, buffer, sizeof(buffer), true));
	EXPECT_EQ(std::u16string(buffer), u"Office Mouse");
	CloseHandle(mouse);
	WindowsImportHooks::install();
}

} // namespace test_windows_import_hooks_local
