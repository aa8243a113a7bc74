#include "core/extension/zvextension.h"
#include "core/os/memory.h"
#include "tests/support/error_capture.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_zvextension_interface_core_local {

class ZVExtensionInterfaceCoreTest : public testing::Test {
protected:
	void SetUp() override {
		ZVExtension::clear_interface_functions();
		ZVExtension::register_interface_functions();
	}
	void TearDown() override { ZVExtension::clear_interface_functions(); }

	template <typename F>
	static F fetch(const char *p_name) {
		return reinterpret_cast<F>(ZVExtension::get_interface_function(p_name));
	}
};

TEST_F(ZVExtensionInterfaceCoreTest, VersionRecordsAreFilledInTheirLayout) {
	ZVExtensionVersion first;
	memset(&first, 0xAB, sizeof(first));
	fetch<void (*)(ZVExtensionVersion *)>("get_zorva_version")(&first);
	EXPECT_EQ(first.major, 4u);
	EXPECT_EQ(first.minor, 7u);
	EXPECT_EQ(first.patch, 2u);
	EXPECT_STREQ(first.string, "Zorva Engine v4.7.2.stable.custom_build");

	ZVExtensionVersion2 second;
	memset(&second, 0xAB, sizeof(second));
	fetch<void (*)(ZVExtensionVersion2 *)>("get_zorva_version2")(&second);
	EXPECT_EQ(second.hex, 0x040702u);
	EXPECT_STREQ(second.status, "stable");
	EXPECT_STREQ(second.build, "custom_build");
	EXPECT_STREQ(second.string, first.string);
}

uint64_t stored_size(void *p_block) {
	uint64_t size = 0;
	memcpy(&size, static_cast<uint8_t *>(p_block) - Memory::HEADER_SIZE, sizeof(size));
	return size;
}

TEST_F(ZVExtensionInterfaceCoreTest, TheAllocatorKeepsItsSizeHeaderAndFreesOnZeroSize) {
	using Alloc2 = void *(*)(size_t, ZVExtensionBool);
	using Realloc = void *(*)(void *, size_t);
	using Realloc2 = void *(*)(void *, size_t, ZVExtensionBool);
	using Free2 = void (*)(void *, ZVExtensionBool);
	const Alloc2 alloc2 = fetch<Alloc2>("mem_alloc2");
	const Realloc realloc1 = fetch<Realloc>("mem_realloc");
	const Realloc2 realloc2 = fetch<Realloc2>("mem_realloc2");
	const Free2 free2 = fetch<Free2>("mem_free2");
	const struct {
		const char *name;
		bool header;
		// Sizes the block is resized to in turn; the last 0 frees it.
		std::vector<size_t> sizes;
		// Whether the block is still allocated at the end and freed by the test.
		bool left;
	} cases[] = {
			{"header kept through growth", true, {64, 4096}, true},
			{"header block resized to nothing", true, {64, 0}, false},
			{"plain block resized to nothing", false, {64, 0}, false},
			{"plain block grown", false, {100}, true},
	};
	for (const auto &c : cases) {
		const int64_t blocks = Memory::get_blocks_in_use();
		void *block = alloc2(24, c.header);
		ASSERT_NE(block, nullptr) << c.name;
		memset(block, 7, 24);
		if (c.header) {
			EXPECT_EQ(stored_size(block), 24u) << c.name;
		}
		for (const size_t size : c.sizes) {
			block = c.header ? realloc2(block, size, true) : realloc1(block, size);
			if (size == 0) {
				EXPECT_EQ(block, nullptr) << c.name;
				continue;
			}
			ASSERT_NE(block, nullptr) << c.name;
			EXPECT_EQ(static_cast<uint8_t *>(block)[23], 7) << c.name;
			if (c.header) {
				EXPECT_EQ(stored_size(block), size) << c.name;
			}
		}
		if (c.left) {
			free2(block, c.header);
		}
		EXPECT_EQ(Memory::get_blocks_in_use(), blocks) << c.name;
	}
	ErrorCapture capture;
	fetch<void (*)(void *)>("mem_free")(nullptr);
	free2(nullptr, true);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(2, "Parameter \"p_ptr\" is null."));
}

TEST_F(ZVExtensionInterfaceCoreTest, LibraryReportsReachTheErrorPrinterAsGiven) {
	using Print = void (*)(const char *, const char *, const char *, int32_t, ZVExtensionBool);
	using PrintWithMessage = void (*)(const char *, const char *, const char *, const char *, int32_t, ZVExtensionBool);
	const struct {
		const char *name;
		bool with_message;
		ErrorType type;
	} cases[] = {
			{"print_error", false, ERROR_TYPE_ERROR},
			{"print_error_with_message", true, ERROR_TYPE_ERROR},
			{"print_warning", false, ERROR_TYPE_WARNING},
			{"print_warning_with_message", true, ERROR_TYPE_WARNING},
			{"print_script_error", false, ERROR_TYPE_SCRIPT},
			{"print_script_error_with_message", true, ERROR_TYPE_SCRIPT},
	};
	for (const auto &c : cases) {
		ErrorCapture capture;
		// Text with format directives is printed as it is.
		if (c.with_message) {
			fetch<PrintWithMessage>(c.name)("failed %s", "because %d", "lib_function", "lib.c", 12, true);
		} else {
			fetch<Print>(c.name)("failed %s", "lib_function", "lib.c", 12, true);
		}
		const std::vector<CapturedError> errors = capture.get_errors();
		ASSERT_EQ(errors.size(), 1u) << c.name;
		EXPECT_EQ(errors[0].type, c.type) << c.name;
		EXPECT_EQ(errors[0].error, "failed %s") << c.name;
		EXPECT_EQ(errors[0].message, c.with_message ? "because %d" : "") << c.name;
		EXPECT_EQ(errors[0].function, "lib_function") << c.name;
		EXPECT_EQ(errors[0].file, "lib.c") << c.name;
		EXPECT_EQ(errors[0].line, 12) << c.name;
		EXPECT_TRUE(errors[0].editor_notify) << c.name;
	}
}

TEST_F(ZVExtensionInterfaceCoreTest, NativeStructureSizesComeFromTheClassDatabase) {
	using Size = uint64_t (*)(const void *);
	const StringName frame = "AudioFrame";
	const StringName missing = "NoSuchStruct";
	EXPECT_EQ(fetch<Size>("get_native_struct_size")(&frame), 2 * sizeof(float));
	ErrorCapture capture;
	EXPECT_EQ(fetch<Size>("get_native_struct_size")(&missing), 0u);
	EXPECT_EQ(capture.get_shown_errors(),
			  std::vector<std::string>{"Condition \"!native_structs.has(p_name)\" is true. Returning: 0"});
}

} // namespace test_zvextension_interface_core_local
