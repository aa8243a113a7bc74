#pragma once

// DeltaEncoding: the decoder of delta patches, which turn a file's old content
// into its new content. A patch is "ZVDL", a version byte (1) and one
// Zstandard frame that records its content size and is decoded with the whole
// old content as its reference prefix. There is no encoder.

#include "core/error/error_list.h"
#include "core/templates/vector.h"

class DeltaEncoding {
public:
	static constexpr int DELTA_HEADER_SIZE = 5;
	static constexpr uint8_t DELTA_VERSION_NUMBER = 1;

	static Error decode_delta(const Vector<uint8_t> &p_old_data, const Vector<uint8_t> &p_delta,
							  Vector<uint8_t> &r_new_data);
};
