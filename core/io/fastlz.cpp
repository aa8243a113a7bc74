#include "core/io/fastlz.h"

#include <cstring>

namespace fastlz_local {

constexpr int MAX_COPY = 32;
constexpr uint32_t MAX_DISTANCE = 8190;
constexpr int MAX_LEN_LEVEL1 = 264;
constexpr int HASH_LOG = 13;
constexpr uint32_t HASH_SIZE = 1 << HASH_LOG;

uint32_t read24(const uint8_t *p) {
	return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t hash3(uint32_t p_value) {
	return (p_value * 2654435769u) >> (32 - HASH_LOG);
}

struct Emitter {
	uint8_t *op;

	void literals(const uint8_t *p_src, int p_count) {
		while (p_count > 0) {
			const int run = p_count < MAX_COPY ? p_count : MAX_COPY;
			*op++ = uint8_t(run - 1);
			memcpy(op, p_src, size_t(run));
			op += run;
			p_src += run;
			p_count -= run;
		}
	}
	void match(int p_level, int p_len, uint32_t p_distance) {
		const int code = p_len - 2;
		const uint8_t high = uint8_t(p_distance >> 8);
		if (code < 7) {
			*op++ = uint8_t((code << 5) + high);
		} else {
			*op++ = uint8_t((7 << 5) + high);
			int rest = code - 7;
			if (p_level == 2) {
				for (; rest >= 255; rest -= 255) {
					*op++ = 255;
				}
			}
			*op++ = uint8_t(rest);
		}
		*op++ = uint8_t(p_distance & 255);
	}
};

} // namespace fastlz_local

int fastlz_compress_level(int p_level, const void *p_input, int p_length, void *p_output) {
	using namespace fastlz_local;
	const uint8_t *ip = static_cast<const uint8_t *>(p_input);
	const uint8_t *const ip_start = ip;
	const uint8_t *const ip_bound = ip + p_length - 4;
	const uint8_t *const ip_limit = ip + p_length - 12;
	uint32_t table[HASH_SIZE] = {};
	Emitter out{static_cast<uint8_t *>(p_output)};
	// The stream always opens with a literal run, which carries the level.
	const uint8_t *anchor = ip;
	ip += 2;
	while (ip < ip_limit) {
		const uint32_t seq = read24(ip);
		const uint32_t h = hash3(seq);
		const uint8_t *ref = ip_start + table[h];
		table[h] = uint32_t(ip - ip_start);
		const uint32_t distance = uint32_t(ip - ref) - 1;
		if (ref >= ip || distance >= MAX_DISTANCE || read24(ref) != seq) {
			ip++;
			continue;
		}
		int len = 3;
		const int max_len = p_level == 1 ? MAX_LEN_LEVEL1 : int(ip_bound - ip);
		while (len < max_len && ip + len < ip_bound && ref[len] == ip[len]) {
			len++;
		}
		out.literals(anchor, int(ip - anchor));
		out.match(p_level, len, distance);
		ip += len;
		anchor = ip;
	}
	out.literals(anchor, int(ip_start + p_length - anchor));
	uint8_t *const output = static_cast<uint8_t *>(p_output);
	if (p_level == 2) {
		output[0] |= 1 << 5;
	}
	return int(out.op - output);
}

int fastlz_decompress(const void *p_input, int p_length, void *p_output, int p_maxout) {
	const uint8_t *ip = static_cast<const uint8_t *>(p_input);
	const uint8_t *const ip_limit = ip + p_length;
	uint8_t *op = static_cast<uint8_t *>(p_output);
	uint8_t *const op_start = op;
	uint8_t *const op_limit = op + p_maxout;
	if (p_length <= 0) {
		return 0;
	}
	const int level = (*ip >> 5) + 1;
	if (level != 1 && level != 2) {
		return 0;
	}
	uint32_t ctrl = *ip++ & 31;
	for (;;) {
		if (ctrl >= 32) {
			uint32_t len = (ctrl >> 5) - 1;
			uint32_t ofs = (ctrl & 31) << 8;
			if (len == 6) {
				if (level == 1) {
					if (ip >= ip_limit) {
						return 0;
					}
					len += *ip++;
				} else {
					uint8_t code;
					do {
						if (ip >= ip_limit) {
							return 0;
						}
						code = *ip++;
						len += code;
					} while (code == 255);
				}
			}
			if (ip >= ip_limit) {
				return 0;
			}
			const uint8_t code = *ip++;
			uint64_t back = uint64_t(ofs) + code + 1;
			len += 3;
			if (level == 2 && code == 255 && ofs == (31 << 8)) {
				if (ip + 2 > ip_limit) {
					return 0;
				}
				ofs = uint32_t(ip[0]) << 8 | ip[1];
				ip += 2;
				back = uint64_t(ofs) + 8191 + 1;
			}
			if (back > uint64_t(op - op_start) || len > uint64_t(op_limit - op)) {
				return 0;
			}
			const uint8_t *ref = op - back;
			for (uint32_t i = 0; i < len; i++) {
				*op++ = *ref++;
			}
		} else {
			const uint32_t count = ctrl + 1;
			if (count > uint64_t(ip_limit - ip) || count > uint64_t(op_limit - op)) {
				return 0;
			}
			memcpy(op, ip, count);
			ip += count;
			op += count;
		}
		if (ip >= ip_limit) {
			break;
		}
		ctrl = *ip++;
	}
	return int(op - op_start);
}
