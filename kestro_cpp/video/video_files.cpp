#include "kestro_cpp/video/video_files.h"

#include <opencv2/videoio/registry.hpp>

#include <cctype>

namespace kestro {

namespace video_files_local {

struct WriterAttempt {
	int api;
	char fourcc[4];
};

constexpr WriterAttempt WRITER_ATTEMPTS[] = {
		{cv::CAP_FFMPEG, {'X', '2', '6', '4'}}, {cv::CAP_FFMPEG, {'m', 'p', '4', 'v'}},
		{cv::CAP_MSMF, {'a', 'v', 'c', '1'}},	{cv::CAP_ANY, {'m', 'p', '4', 'v'}},
		{cv::CAP_ANY, {'M', 'J', 'P', 'G'}},
};

bool has_scheme(const std::string &p_path) {
	const size_t colon = p_path.find(':');
	if (colon == std::string::npos) {
		return false;
	}
	const bool drive_letter = colon == 1 && std::isalpha(uint8_t(p_path[0])) &&
							  (p_path.size() > 2 && (p_path[2] == '\\' || p_path[2] == '/'));
	return !drive_letter;
}

bool starts_with(const std::string &p_text, const char *p_prefix) {
	return p_text.rfind(p_prefix, 0) == 0;
}

} // namespace video_files_local

bool is_plain_file_path(const std::string &p_path) {
	using namespace video_files_local;
	if (p_path.empty() || has_scheme(p_path)) {
		return false;
	}
	for (const char c : p_path) {
		if (c == '!' || c == '|' || c == '%' || c == '\n' || c == '\r' || c == '\0') {
			return false;
		}
	}
	return !starts_with(p_path, "/dev/") && !starts_with(p_path, "\\\\.\\") && !starts_with(p_path, "//./") &&
		   !starts_with(p_path, "\\\\?\\") && !starts_with(p_path, "-");
}

bool open_video_writer(cv::VideoWriter &p_writer, const std::string &p_path, double p_fps, cv::Size p_size,
					   bool p_color) {
	using namespace video_files_local;
	if (!is_plain_file_path(p_path)) {
		return false;
	}
	for (const WriterAttempt &attempt : WRITER_ATTEMPTS) {
		try {
			const int fourcc =
					cv::VideoWriter::fourcc(attempt.fourcc[0], attempt.fourcc[1], attempt.fourcc[2], attempt.fourcc[3]);
			if (p_writer.open(p_path, attempt.api, fourcc, p_fps, p_size, p_color)) {
				return true;
			}
		} catch (const cv::Exception &) {
			p_writer.release();
		}
	}
	p_writer.release();
	return false;
}

bool open_video_file(cv::VideoCapture &p_capture, const std::string &p_path) {
	if (!is_plain_file_path(p_path)) {
		return false;
	}
	// FFmpeg reads files only; other back ends would take the name as a
	// pipeline or an image-sequence pattern.
	const int api = cv::videoio_registry::hasBackend(cv::CAP_FFMPEG) ? cv::CAP_FFMPEG : cv::CAP_ANY;
	try {
		return p_capture.open(p_path, api);
	} catch (const cv::Exception &) {
		return false;
	}
}

} // namespace kestro
