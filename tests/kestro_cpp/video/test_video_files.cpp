#include "kestro_cpp/video/video_files.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace test_video_files_local {

TEST(VideoFiles, AcceptsOnlyPlainFilePaths) {
	struct Case {
		const char *path;
		bool plain;
	};
	const Case cases[] = {
			{"/tmp/swing.mp4", true},
			{"swing.avi", true},
			{"C:\\Users\\golf\\swing.mp4", true},
			{"C:/swing.mp4", true},
			{"", false},
			{"rtmp://host/live", false},
			{"file:///tmp/x.mp4", false},
			{"pipe:1", false},
			{"res://swing.mp4", false},
			{"user://swing.mp4", false},
			{"videotestsrc ! appsink", false},
			{"/tmp/frame_%03d.png", false},
			{"/tmp/a|b.mp4", false},
			{"/dev/video0", false},
			{"\\\\.\\pipe\\x", false},
			{"-y.mp4", false},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(kestro::is_plain_file_path(c.path), c.plain) << c.path;
	}
}

class VideoFilesTest : public TempDirTest {};

TEST_F(VideoFilesTest, TheFirstWriterAttemptWritesAFileTheReaderOpens) {
	const std::string path = path_of("clip.mp4").string();
	cv::VideoWriter writer;
	ASSERT_TRUE(kestro::open_video_writer(writer, path, 30.0, cv::Size(64, 48), true));
	for (int i = 0; i < 5; i++) {
		writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(i * 40)));
	}
	writer.release();
	cv::VideoCapture capture;
	ASSERT_TRUE(kestro::open_video_file(capture, path));
	EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 5.0);
	EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), 64.0);
}

TEST_F(VideoFilesTest, NoWriterOpensWithoutAnExtensionOrAtRateZero) {
	cv::VideoWriter writer;
	EXPECT_FALSE(kestro::open_video_writer(writer, path_of("clip").string(), 30.0, cv::Size(64, 48), true));
	EXPECT_FALSE(kestro::open_video_writer(writer, path_of("clip.mp4").string(), 0.0, cv::Size(64, 48), true));
	EXPECT_FALSE(kestro::open_video_writer(writer, "appsrc ! fakesink", 30.0, cv::Size(64, 48), true));
	EXPECT_FALSE(writer.isOpened());
}

} // namespace test_video_files_local
