#include "core/math/random_pcg.h"

#include "core/error/error_macros.h"
#include "core/os/os.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <chrono>

uint32_t RandomPCG::randi_below(uint32_t p_bound) {
	// Values below the threshold would favour the low residues; draw again.
	const uint32_t threshold = (0u - p_bound) % p_bound;
	for (;;) {
		const uint32_t r = randi();
		if (r >= threshold) {
			return r % p_bound;
		}
	}
}

int32_t RandomPCG::randi_range(int32_t p_from, int32_t p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	const int32_t low = p_from < p_to ? p_from : p_to;
	const int32_t high = p_from < p_to ? p_to : p_from;
	const uint32_t diff = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
	const uint32_t offset = diff == UINT32_MAX ? randi() : randi_below(diff + 1);
	return static_cast<int32_t>(static_cast<uint32_t>(low) + offset);
}

float RandomPCG::randf() {
	const uint32_t proto = randi();
	if (proto == 0) {
		return 0;
	}
	const float significand = static_cast<float>(randi() | 0x80000001u);
	return static_cast<float>(__builtin_ldexp(double(significand), -32 - __builtin_clz(proto)));
}

double RandomPCG::randd() {
	const uint32_t proto = randi();
	if (proto == 0) {
		return 0;
	}
	const uint64_t hi = randi();
	const uint64_t lo = randi();
	const double significand = static_cast<double>((hi << 32) | lo | 0x8000000000000001ull);
	return __builtin_ldexp(significand, -64 - __builtin_clz(proto));
}

float RandomPCG::randfn(float p_mean, float p_deviation) {
	float temp = randf();
	if (double(temp) < 0.00001) {
		temp = static_cast<float>(double(temp) + 0.00001);
	}
	const float u = randf();
	const float c = __builtin_cosf(u * 6.2831855f);
	const float l = __builtin_logf(temp);
	const double s = __builtin_sqrt(-2.0 * double(l));
	return static_cast<float>(double(c) * s * double(p_deviation) + double(p_mean));
}

double RandomPCG::randfn(double p_mean, double p_deviation) {
	double temp = randd();
	if (temp < 0.00001) {
		temp += 0.00001;
	}
	const double u = randd();
	return __builtin_sqrt(-2.0 * __builtin_log(temp)) * __builtin_cos(6.283185307179586 * u) * p_deviation + p_mean;
}

int64_t RandomPCG::rand_weighted(const Vector<float> &p_weights) {
	ERR_FAIL_COND_V_MSG(p_weights.is_empty(), -1, "Weights array is empty.");
	const int64_t size = p_weights.size();
	const float *weights = p_weights.ptr();
	float sum = 0.0f;
	for (int64_t i = 0; i < size; i++) {
		ERR_FAIL_COND_V_MSG(weights[i] < 0.0f, -1,
							vformat("Weight array contains the negative value %f at index %d.", weights[i], i));
		sum += weights[i];
	}
	float remaining = randf() * sum;
	for (int64_t i = 0; i < size; i++) {
		remaining -= weights[i];
		if (remaining < 0) {
			return i;
		}
	}
	for (int64_t i = size - 1; i >= 0; i--) {
		if (weights[i] > 0) {
			return i;
		}
	}
	return -1;
}

void RandomPCG::randomize() {
	uint64_t time = 0;
	uint64_t ticks = 0;
	if (const OS *os = OS::get_singleton()) {
		time = uint64_t(double_to_int64(os->get_unix_time()));
		ticks = os->get_ticks_usec();
	} else {
		// Before the platform layer exists (tools, tests) the standard clocks stand in.
		using namespace std::chrono;
		time = uint64_t(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
		ticks = uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
	}
	set_seed((time + ticks) * state + DEFAULT_INC);
}
