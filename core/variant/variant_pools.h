#pragma once

// The pools of fixed-size blocks that hold the math values too large for a
// Variant's payload, and which value goes to which pool. Each Variant of a boxed
// type owns exactly one block. Pages of 4096 blocks are added as needed and kept
// until exit; each pool has its own spin lock, held only while a block is taken
// or returned.

#include "core/math/aabb.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/templates/paged_allocator.h"

#include <type_traits>

namespace VariantPools {

// Blocks by size class; a block holds one value of a type mapped to its pool.
struct BucketSmall {
	alignas(8) uint8_t bytes[24];
};

struct BucketMedium {
	alignas(8) uint8_t bytes[48];
};

struct BucketLarge {
	alignas(8) uint8_t bytes[64];
};

PagedAllocator<BucketSmall, true> &get_bucket_small();
PagedAllocator<BucketMedium, true> &get_bucket_medium();
PagedAllocator<BucketLarge, true> &get_bucket_large();

// The pool of each boxed type: the one place that says which types are boxed.
// Every other type lives in the Variant's payload.
template <typename T>
struct BoxedPool {
	static constexpr bool BOXED = false;
};

// A block is released without running a destructor, so boxed types must not need one.
#define ZV_VARIANT_BOXED_POOL(m_type, m_bucket, m_pool)                                                                \
	template <>                                                                                                        \
	struct BoxedPool<m_type> {                                                                                         \
		static constexpr bool BOXED = true;                                                                            \
		using Bucket = m_bucket;                                                                                       \
		static PagedAllocator<Bucket, true> &pool() { return m_pool(); }                                               \
		static_assert(sizeof(m_type) <= sizeof(Bucket) && alignof(m_type) <= alignof(Bucket));                         \
		static_assert(std::is_trivially_destructible_v<m_type>);                                                       \
	};

ZV_VARIANT_BOXED_POOL(Transform2D, BucketSmall, get_bucket_small)
ZV_VARIANT_BOXED_POOL(::AABB, BucketSmall, get_bucket_small)
ZV_VARIANT_BOXED_POOL(Basis, BucketMedium, get_bucket_medium)
ZV_VARIANT_BOXED_POOL(Transform3D, BucketMedium, get_bucket_medium)
ZV_VARIANT_BOXED_POOL(Projection, BucketLarge, get_bucket_large)

#undef ZV_VARIANT_BOXED_POOL

} // namespace VariantPools
