#pragma once

// The three pools of fixed-size blocks that hold the math values too large for
// a Variant's payload. Each Variant of a boxed type owns exactly one block.
// Pages of 4096 blocks are added as needed and kept until exit; each pool has
// its own spin lock, held only while a block is taken or returned.

#include "core/math/aabb.h"
#include "core/math/projection.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/templates/paged_allocator.h"

namespace VariantPools {

union BucketSmall {
	BucketSmall() {}
	~BucketSmall() {}
	Transform2D _transform2d;
	AABB _aabb;
};

union BucketMedium {
	BucketMedium() {}
	~BucketMedium() {}
	Basis _basis;
	Transform3D _transform3d;
};

union BucketLarge {
	BucketLarge() {}
	~BucketLarge() {}
	Projection _projection;
};

static_assert(sizeof(BucketSmall) == 24 && sizeof(BucketMedium) == 48 && sizeof(BucketLarge) == 64);

PagedAllocator<BucketSmall, true> &get_bucket_small();
PagedAllocator<BucketMedium, true> &get_bucket_medium();
PagedAllocator<BucketLarge, true> &get_bucket_large();

} // namespace VariantPools
