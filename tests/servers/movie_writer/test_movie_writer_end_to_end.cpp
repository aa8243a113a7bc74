// The real program records a movie of the minimal project, and the AVI file it
// writes is read back.

#include "tests/support/staged_runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_movie_writer_end_to_end_local {

using MovieBytes = std::vector<uint8_t>;

uint32_t movie_u32(const MovieBytes &p_file, size_t p_offset) {
	uint32_t value = 0;
	memcpy(&value, p_file.data() + p_offset, 4);
	return value;
}

std::string movie_fourcc(const MovieBytes &p_file, size_t p_offset) {
	return std::string(reinterpret_cast<const char *>(p_file.data() + p_offset), 4);
}

class MovieWriterEndToEndTest : public StagedRuntimeTest {
protected:
	// Runs the program in the project's folder.
	int run(const std::string &p_arguments, std::string &r_output) { return run_in(game, p_arguments, r_output); }
};

TEST_F(MovieWriterEndToEndTest, HeadlessRunRecordsOneJPEGAndOneAudioChunkPerFrame) {
	std::string output;
	ASSERT_EQ(run("--headless --write-movie out.avi --quit-after 5 x", output), 0) << output;
	EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
	EXPECT_NE(output.find("Movie Maker mode enabled, recording movie in 1152\u00d7648 @ 60 FPS..."), std::string::npos)
			<< output;
	// The program names the path in its own platform's form: only the end is the same everywhere.
	EXPECT_NE(output.find("/game/out.avi"), std::string::npos) << output;
	EXPECT_NE(output.find("Done recording movie at path: "), std::string::npos) << output;

	std::ifstream in(game / "out.avi", std::ios::binary);
	const MovieBytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
	ASSERT_GT(file.size(), 340u);
	EXPECT_EQ(movie_fourcc(file, 0), "RIFF");
	EXPECT_EQ(movie_u32(file, 4), file.size() - 8);
	EXPECT_EQ(movie_u32(file, 48), 5u);
	EXPECT_EQ(movie_u32(file, 64), 1152u);
	EXPECT_EQ(movie_u32(file, 68), 648u);
	EXPECT_EQ(movie_u32(file, 132), 60u);
	EXPECT_EQ(movie_u32(file, 308), 48000u);
	EXPECT_EQ(movie_u32(file, 280), 5u * 800);

	// The movi list: a JPEG and 800 stereo 16-bit audio frames per video frame, then the index.
	const size_t movi_end = 328 + movie_u32(file, 324);
	std::vector<std::string> chunk_ids;
	size_t at = 332;
	while (at + 8 <= movi_end) {
		const std::string id = movie_fourcc(file, at);
		const uint32_t size = movie_u32(file, at + 4);
		chunk_ids.push_back(id);
		if (id == "00db") {
			ASSERT_GE(size, 4u);
			EXPECT_EQ(file[at + 8], 0xFF);
			EXPECT_EQ(file[at + 9], 0xD8);
		} else {
			EXPECT_EQ(size, 3200u);
		}
		at += 8 + size + (size & 1);
	}
	EXPECT_EQ(at, movi_end);
	EXPECT_EQ(chunk_ids, (std::vector<std::string>{"00db", "01wb", "00db", "01wb", "00db", "01wb", "00db", "01wb",
												   "00db", "01wb"}));
	EXPECT_EQ(movie_fourcc(file, movi_end), "idx1");
	EXPECT_EQ(movie_u32(file, movi_end + 4), 5u * 32);
}

TEST_F(MovieWriterEndToEndTest, APathNoWriterHandlesRunsWithoutRecording) {
	std::string output;
	EXPECT_EQ(run("--headless --write-movie out.xyz --quit-after 2 x", output), 0) << output;
	EXPECT_NE(output.find("Can't find movie writer for file type, aborting: out.xyz"), std::string::npos) << output;
	EXPECT_EQ(output.find("Movie Maker mode"), std::string::npos) << output;
	EXPECT_FALSE(std::filesystem::exists(game / "out.avi"));
}

} // namespace test_movie_writer_end_to_end_local
