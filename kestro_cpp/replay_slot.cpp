#include "kestro_cpp/replay_slot.h"

#include "kestro_cpp/number_conversion.h"

namespace kestro {

int32_t replay_slot(int32_t p_replay_start, int32_t p_nr_frames, double p_progress) {
	const double offset_real = double(p_nr_frames - 1) * p_progress;
	if (!(p_progress >= 0.0 && offset_real < 2147483647.0) || p_nr_frames < 1) {
		return -1;
	}
	const int32_t offset = truncate_to_int32(offset_real);
	if (p_replay_start < p_nr_frames) {
		return (p_replay_start + offset) % p_nr_frames;
	}
	return p_nr_frames + (offset + p_replay_start - p_nr_frames) % p_nr_frames;
}

} // namespace kestro
