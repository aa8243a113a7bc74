#include "core/os/memory.h"

#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/memory_failure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace test_memory_local {

uint64_t size_word(void *p_memory) {
	return *reinterpret_cast<uint64_t *>(static_cast<uint8_t *>(p_memory) - Memory::HEADER_SIZE);
}

struct Tracked {
	static inline int constructed = 0;
	static inline int destroyed = 0;
	int value = 7;

	Tracked() { constructed++; }
	explicit Tracked(int p_value) : value(p_value) { constructed++; }
	~Tracked() { destroyed++; }
};

class MemoryTest : public testing::Test {
protected:
	CaptureOS os;
	ErrorCapture capture;

	void SetUp() override {
		Tracked::constructed = 0;
		Tracked::destroyed = 0;
	}
};

TEST_F(MemoryTest, HeaderHoldsTheRequestedByteCount) {
	void *block = Memory::alloc_static(40, true);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(size_word(block), 40u);
	block = Memory::realloc_static(block, 100, true);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(size_word(block), 100u);
	Memory::free_static(block, true);

	void *fresh = Memory::realloc_static(nullptr, 24, true);
	ASSERT_NE(fresh, nullptr);
	EXPECT_EQ(size_word(fresh), 24u);
	Memory::free_static(fresh, true);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(MemoryTest, ZeroedMemoryIsZeroIncludingTheFreeHeaderWord) {
	uint8_t *block = static_cast<uint8_t *>(Memory::alloc_static_zeroed(64, true));
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(size_word(block), 64u);
	EXPECT_EQ(*reinterpret_cast<uint64_t *>(block - 8), 0u);
	for (int i = 0; i < 64; i++) {
		EXPECT_EQ(block[i], 0) << i;
	}
	Memory::free_static(block, true);
}

TEST_F(MemoryTest, ResizeWithHeaderToZeroFreesSilently) {
	const int64_t before = Memory::get_blocks_in_use();
	void *block = Memory::alloc_static(16, true);
	EXPECT_EQ(Memory::get_blocks_in_use(), before + 1);
	EXPECT_EQ(Memory::realloc_static(block, 0, true), nullptr);
	EXPECT_EQ(Memory::get_blocks_in_use(), before);
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(MemoryTest, FreeingNullIsReported) {
	const int64_t before = Memory::get_blocks_in_use();
	Memory::free_static(nullptr);
	ASSERT_EQ(capture.get_errors().size(), 1u);
	EXPECT_EQ(capture.get_errors()[0].error, "Parameter \"p_ptr\" is null.");
	EXPECT_EQ(capture.get_errors()[0].function, "free_static");
	EXPECT_EQ(Memory::get_blocks_in_use(), before);
}

// Every way an allocation can fail yields null after one report, and a failed
// resize leaves the old block with the caller.
TEST_F(MemoryTest, FailedAllocationsReportAndYieldNull) {
	struct Case {
		const char *name;
		std::function<void *(void *p_old)> call;
		bool header;
		const char *error;
	};
	const Case cases[] = {
			{"alloc", [](void *) { return Memory::alloc_static(32); }, false, "Parameter \"mem\" is null."},
			{"zeroed", [](void *) { return Memory::alloc_static_zeroed(32, true); }, true,
			 "Parameter \"mem\" is null."},
			{"realloc", [](void *p_old) { return Memory::realloc_static(p_old, 4096); }, false,
			 "Condition \"mem == nullptr && p_bytes > 0\" is true. Returning: nullptr"},
			{"realloc header", [](void *p_old) { return Memory::realloc_static(p_old, 4096, true); }, true,
			 "Parameter \"mem\" is null."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		capture.clear();
		uint8_t *old = static_cast<uint8_t *>(Memory::alloc_static(8, c.header));
		memcpy(old, "survives", 8);
		const int64_t before = Memory::get_blocks_in_use();
		{
			AllocationFailureScope failure;
			EXPECT_EQ(c.call(old), nullptr);
		}
		EXPECT_EQ(Memory::get_blocks_in_use(), before);
		ASSERT_EQ(capture.get_errors().size(), 1u);
		EXPECT_EQ(capture.get_errors()[0].error, c.error);
		EXPECT_EQ(memcmp(old, "survives", 8), 0);
		Memory::free_static(old, c.header);
	}
}

TEST_F(MemoryTest, SizesThatOverflowFailInsteadOfWrapping) {
	EXPECT_EQ(Memory::alloc_static(SIZE_MAX - 8, true), nullptr);
	EXPECT_EQ(Memory::alloc_static_zeroed(SIZE_MAX, true), nullptr);
	EXPECT_EQ(memnew_arr(uint64_t, SIZE_MAX / 4), nullptr);
	EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>(3, "Parameter \"mem\" is null."));
}

TEST_F(MemoryTest, MemnewConstructsAndMemdeleteDestroys) {
	const int64_t before = Memory::get_blocks_in_use();
	Tracked *object = memnew(Tracked(3));
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->value, 3);
	EXPECT_EQ(Memory::get_blocks_in_use(), before + 1);
	memdelete(object);
	EXPECT_EQ(Tracked::destroyed, 1);
	EXPECT_EQ(Memory::get_blocks_in_use(), before);
	memdelete(static_cast<Tracked *>(nullptr));
	EXPECT_TRUE(capture.get_errors().empty());
}

TEST_F(MemoryTest, FailedMemnewRunsNoConstructor) {
	AllocationFailureScope failure;
	EXPECT_EQ(memnew(Tracked), nullptr);
	EXPECT_EQ(Tracked::constructed, 0);
}

TEST_F(MemoryTest, ArraysKeepTheirCountInTheHeader) {
	Tracked *array = memnew_arr(Tracked, 5);
	ASSERT_NE(array, nullptr);
	EXPECT_EQ(memarr_len(array), 5u);
	EXPECT_EQ(*reinterpret_cast<uint64_t *>(reinterpret_cast<uint8_t *>(array) - 8), 5u);
	EXPECT_EQ(size_word(array), 5 * sizeof(Tracked));
	EXPECT_EQ(Tracked::constructed, 5);
	EXPECT_EQ(array[4].value, 7);
	memdelete_arr(array);
	EXPECT_EQ(Tracked::destroyed, 5);
}

TEST_F(MemoryTest, FailedArrayIsReportedTwice) {
	AllocationFailureScope failure;
	EXPECT_EQ(memnew_arr(Tracked, 3), nullptr);
	EXPECT_EQ(Tracked::constructed, 0);
	const std::vector<CapturedError> errors = capture.get_errors();
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_EQ(errors[0].function, "alloc_static");
	EXPECT_EQ(errors[1].function, "memnew_arr_template");
	EXPECT_EQ(errors[1].error, "Parameter \"mem\" is null.");
}

TEST_F(MemoryTest, InjectedFailureHitsOnlyTheChosenAllocation) {
	AllocationFailureScope failure(2);
	void *first = Memory::alloc_static(8);
	void *second = Memory::alloc_static(8);
	void *third = Memory::alloc_static(8);
	void *fourth = Memory::alloc_static(8);
	EXPECT_NE(first, nullptr);
	EXPECT_NE(second, nullptr);
	EXPECT_EQ(third, nullptr);
	EXPECT_NE(fourth, nullptr);
	Memory::free_static(first);
	Memory::free_static(second);
	Memory::free_static(fourth);
}

} // namespace test_memory_local
