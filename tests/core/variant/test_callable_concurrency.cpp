#include "core/variant/variant.h"

#include "tests/core/variant/test_callable_helpers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace test_callable_concurrency_local {

// Copies made and dropped on several threads at once keep the count exact:
// the custom object survives them all and goes once with the last holder.
TEST(CallableConcurrency, CopiesFromSeveralThreads) {
	constexpr int THREADS = 4;
	constexpr int ROUNDS = 2000;
	std::atomic<int> live = 0;
	Callable shared(memnew(CountedCallable(&live, 1)));
	Callable bound = shared.bind(1);
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; t++) {
		threads.emplace_back([&shared, &bound]() {
			for (int i = 0; i < ROUNDS; i++) {
				Callable copy = shared;
				Callable second(copy);
				copy = bound;
				EXPECT_EQ(second.hash(), 1u);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(live, 1);
	shared = Callable();
	EXPECT_EQ(live, 1);
	EXPECT_VARIANT_EQ(bound.call(), Variant(101));
	bound = Callable();
	EXPECT_EQ(live, 0);
}

} // namespace test_callable_concurrency_local
