#pragma once

// The two worker routines of ExtraImgs, run on its own thread: writing a
// received clip to a video file and reading a video file into the slots. They
// report to the object only through calls queued for the main thread.

#include <cstdint>

namespace kestro {

class ExtraImgs;

class ExtraImgsWorkers {
	static void report_failure(ExtraImgs &p_clip, int64_t p_code);

public:
	static void save(ExtraImgs &p_clip);
	static void import(ExtraImgs &p_clip);
};

} // namespace kestro
