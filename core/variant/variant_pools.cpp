#include "core/variant/variant_pools.h"

// Made on first use, so a Variant built during another file's static
// initialisation still finds its pool; destroyed at exit, when a pool with blocks
// still in use reports them.

PagedAllocator<VariantPools::BucketSmall, true> &VariantPools::get_bucket_small() {
	static PagedAllocator<BucketSmall, true> pool;
	return pool;
}

PagedAllocator<VariantPools::BucketMedium, true> &VariantPools::get_bucket_medium() {
	static PagedAllocator<BucketMedium, true> pool;
	return pool;
}

PagedAllocator<VariantPools::BucketLarge, true> &VariantPools::get_bucket_large() {
	static PagedAllocator<BucketLarge, true> pool;
	return pool;
}
