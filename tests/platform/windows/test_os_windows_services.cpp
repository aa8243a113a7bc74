#include "platform/windows/os_windows.h"

#include "platform/windows/host/winhost.h"
#include "tests/platform/windows/os_windows_fixture.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace test_os_windows_services_local {

using OSWindowsServicesTest = OSWindowsTest;

// A minimal PE image: the header offset at 0x3C, the signature, the section
// count and optional-header size, then 40-byte section entries.
std::vector<uint8_t> make_pe(const std::vector<std::pair<std::string, uint32_t>> &p_sections) {
	std::vector<uint8_t> image(0x400, 0);
	auto put32 = [&](size_t p_at, uint32_t p_value) {
		for (int i = 0; i < 4; i++) {
			image[p_at + i] = uint8_t(p_value >> (8 * i));
		}
	};
	const size_t pe = 0x80;
	const uint16_t optional_size = 0xF0;
	put32(0x3C, pe);
	put32(pe, 0x00004550);
	image[pe + 6] = uint8_t(p_sections.size());
	image[pe + 20] = uint8_t(optional_size);
	size_t table = pe + 24 + optional_size;
	for (size_t i = 0; i < p_sections.size(); i++) {
		size_t entry = table + i * 40;
		memcpy(&image[entry], p_sections[i].first.c_str(), p_sections[i].first.size());
		put32(entry + 20, p_sections[i].second);
	}
	return image;
}

void write_file(const std::filesystem::path &p_path, const std::vector<uint8_t> &p_bytes) {
	std::ofstream out(p_path, std::ios::binary);
	out.write(reinterpret_cast<const char *>(p_bytes.data()), std::streamsize(p_bytes.size()));
}

TEST_F(OSWindowsServicesTest, EmbeddedPackOffsetFromThePckSection) {
	write_file(root / "with.exe", make_pe({{".text", 0x400}, {"pck", 0x1234}}));
	write_file(root / "without.exe", make_pe({{".text", 0x400}, {"pckx", 0x99}}));
	write_file(root / "not_pe.exe", std::vector<uint8_t>(0x100, 0));
	EXPECT_EQ(OS_Windows::get_embedded_pack_offset_of(temp_path("with.exe")), 0x1234u);
	EXPECT_EQ(OS_Windows::get_embedded_pack_offset_of(temp_path("without.exe")), 0u);
	EXPECT_EQ(OS_Windows::get_embedded_pack_offset_of(temp_path("not_pe.exe")), 0u);
	EXPECT_EQ(OS_Windows::get_embedded_pack_offset_of(temp_path("missing.exe")), 0u);
}

TEST_F(OSWindowsServicesTest, TrashMovesFilesAndReportsMissingOnes) {
	winhost::set_trash_dir((root / "Trash").string());
	std::ofstream(root / "doomed.txt") << "x";
	EXPECT_EQ(os->move_to_trash(temp_path("doomed.txt")), OK);
	EXPECT_FALSE(std::filesystem::exists(root / "doomed.txt"));
	EXPECT_TRUE(std::filesystem::exists(root / "Trash/files/doomed.txt"));
	EXPECT_TRUE(std::filesystem::exists(root / "Trash/info/doomed.txt.trashinfo"));
	ErrorCapture capture;
	EXPECT_EQ(os->move_to_trash(temp_path("missing.txt")), FAILED);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "SHFileOperation error: 2");
	winhost::set_trash_dir("");
}

TEST_F(OSWindowsServicesTest, TrashNeverDeletesForGoodWhereNoBinApplies) {
	struct stat shm, tmp;
	if (stat("/dev/shm", &shm) != 0 || stat(root.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
		GTEST_SKIP() << "needs a second file system at /dev/shm";
	}
	winhost::set_trash_dir((root / "Trash").string());
	std::filesystem::path elsewhere = "/dev/shm/zorva-trash-test.txt";
	std::ofstream(elsewhere) << "keep";
	ErrorCapture capture;
	EXPECT_EQ(os->move_to_trash(String::from_utf8(elsewhere.c_str())), FAILED);
	EXPECT_TRUE(std::filesystem::exists(elsewhere));
	std::filesystem::remove(elsewhere);
	winhost::set_trash_dir("");
}

TEST_F(OSWindowsServicesTest, RootCertificatesAsPemWithoutDisallowedOnes) {
	std::ofstream(root / "bundle.pem") << "-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\n"
									   << "-----BEGIN CERTIFICATE-----\nAwQF\n-----END CERTIFICATE-----\n"
									   << "-----BEGIN CERTIFICATE-----\nBgcI\n-----END CERTIFICATE-----\n";
	FILETIME past = {1, 0};
	FILETIME future = {0, 0x7FFFFFFF};
	winhost::set_root_store((root / "bundle.pem").string(), {{1, past}, {2, future}});
	EXPECT_EQ(os->get_system_ca_certificates(), "-----BEGIN CERTIFICATE-----\nAAEC\n-----END CERTIFICATE-----\n"
												"-----BEGIN CERTIFICATE-----\nBgcI\n-----END CERTIFICATE-----\n");
	ErrorCapture capture;
	winhost::set_root_store((root / "missing.pem").string(), {});
	EXPECT_EQ(os->get_system_ca_certificates(), "");
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Parameter \"cert_store\" is null.");
	EXPECT_EQ(capture.get_errors()[0].message, "Failed to read the root certificate store.");
	winhost::set_root_store("/etc/ssl/certs/ca-certificates.crt", {});
}

TEST_F(OSWindowsServicesTest, UniqueIdIsTheHardwareProfileGuid) {
	String id = os->get_unique_id();
	if (!std::filesystem::exists("/etc/machine-id")) {
		GTEST_SKIP() << "no machine id on this host";
	}
	ASSERT_EQ(id.length(), 38);
	EXPECT_TRUE(id.begins_with("{") && id.ends_with("}"));
	EXPECT_EQ(id[9], '-');
	ErrorCapture capture;
	winhost::fail_next("GetCurrentHwProfileA", ERROR_ACCESS_DENIED);
	EXPECT_EQ(os->get_unique_id(), "");
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error,
			  "Condition \"!GetCurrentHwProfileA(&HwProfInfo)\" is true. Returning: \"\"");
}

} // namespace test_os_windows_services_local
