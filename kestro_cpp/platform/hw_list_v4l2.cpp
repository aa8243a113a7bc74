// Capture devices through V4L2: every /dev/videoN that opens and reports the
// video-capture capability, with its discrete frame sizes and intervals.

#include "kestro_cpp/hw_list.h"

#ifndef _WIN32

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace kestro {

namespace hw_list_v4l2_local {

constexpr int MAX_DEVICES = 64;

void add_intervals(int p_fd, uint32_t p_format, uint32_t p_width, uint32_t p_height, std::vector<RawMode> &r_modes) {
	v4l2_frmivalenum interval = {};
	interval.pixel_format = p_format;
	interval.width = p_width;
	interval.height = p_height;
	for (; ioctl(p_fd, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0 && interval.type == V4L2_FRMIVAL_TYPE_DISCRETE;
		 interval.index++) {
		// An interval of n / d seconds is a rate of d / n frames per second.
		r_modes.push_back({p_width, p_height, interval.discrete.denominator, interval.discrete.numerator});
	}
}

std::vector<RawMode> device_modes(int p_fd) {
	std::vector<RawMode> modes;
	v4l2_fmtdesc format = {};
	format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
	for (; ioctl(p_fd, VIDIOC_ENUM_FMT, &format) == 0; format.index++) {
		v4l2_frmsizeenum size = {};
		size.pixel_format = format.pixelformat;
		for (; ioctl(p_fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0 && size.type == V4L2_FRMSIZE_TYPE_DISCRETE;
			 size.index++) {
			add_intervals(p_fd, format.pixelformat, size.discrete.width, size.discrete.height, modes);
		}
	}
	return modes;
}

} // namespace hw_list_v4l2_local

bool enumerate_capture_devices(std::vector<CaptureDevice> &r_devices) {
	using namespace hw_list_v4l2_local;
	for (int index = 0; index < MAX_DEVICES; index++) {
		const std::string path = "/dev/video" + std::to_string(index);
		const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0) {
			continue;
		}
		v4l2_capability capability = {};
		if (ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0 && (capability.device_caps & V4L2_CAP_VIDEO_CAPTURE) != 0) {
			CaptureDevice device;
			device.index = index;
			device.name = std::string(reinterpret_cast<const char *>(capability.card));
			device.modes = device_modes(fd);
			r_devices.push_back(std::move(device));
		}
		close(fd);
	}
	return true;
}

} // namespace kestro

#endif
