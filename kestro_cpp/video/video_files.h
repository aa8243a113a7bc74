#pragma once

// Video files written and read for scripts: the fixed list of writer attempts,
// and the check that a script's path names a plain file.

#include <opencv2/videoio.hpp>

#include <string>

namespace kestro {

// True for a path OpenCV and FFmpeg will treat as a local file: no URL scheme
// (a drive letter is allowed), no GStreamer pipeline or pipe text, no
// image-sequence pattern and no device name.
bool is_plain_file_path(const std::string &p_path);

// Opens p_writer with the first of the fixed back end and codec attempts that
// succeeds. False, with the writer closed, when none does or the path is not a
// plain file path.
bool open_video_writer(cv::VideoWriter &p_writer, const std::string &p_path, double p_fps, cv::Size p_size,
					   bool p_color);

// Opens a video file for reading, through FFmpeg when OpenCV has it (any back
// end otherwise); false when the path is not a plain file path.
bool open_video_file(cv::VideoCapture &p_capture, const std::string &p_path);

} // namespace kestro
