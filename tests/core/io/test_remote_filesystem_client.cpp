#include "core/io/remote_filesystem_client.h"

#include "core/io/compression.h"
#include "core/io/file_access.h"
#include "core/io/tcp_server.h"
#include "core/os/os.h"
#include "tests/support/capture_logger.h"
#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_remote_filesystem_client_local {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The bytes a server sends, in the protocol's little-endian layout.
struct WireWriter {
	Bytes bytes;

	WireWriter &u32(uint32_t p_value) {
		for (int i = 0; i < 4; i++) {
			bytes.push_back(uint8_t(p_value >> (8 * i)));
		}
		return *this;
	}
	WireWriter &u64(uint64_t p_value) {
		for (int i = 0; i < 8; i++) {
			bytes.push_back(uint8_t(p_value >> (8 * i)));
		}
		return *this;
	}
	WireWriter &raw(const std::string &p_data) {
		bytes.insert(bytes.end(), p_data.begin(), p_data.end());
		return *this;
	}
	// One entry of the file list: the path as a counted string, then the time.
	WireWriter &entry(const std::string &p_path, uint64_t p_time) {
		return u32(uint32_t(p_path.size())).raw(p_path).u64(p_time);
	}
	WireWriter &contents(const std::string &p_data) { return u64(p_data.size()).raw(p_data); }
};

// What the server read of the client's request.
struct FileServerRequest {
	std::string header;
	uint32_t version = 0;
	std::string password;
	std::vector<std::string> tags;
	// The decompressed list of cached files; empty when the client sent none.
	std::string file_list;
};

std::string read_bytes(StreamPeerTCP *p_peer, uint32_t p_count) {
	std::string bytes(p_count, '\0');
	if (p_count > 0 && p_peer->get_data(reinterpret_cast<uint8_t *>(bytes.data()), int(p_count)) != OK) {
		bytes.clear();
	}
	return bytes;
}

// A file server on loopback that answers one connection with a fixed reply: it
// reads the whole request, sends the reply and closes the connection.
class ScriptedFileServer {
	Ref<TCPServer> server;
	std::thread thread;
	FileServerRequest request;

	void read_request(StreamPeerTCP *p_peer) {
		request.header = read_bytes(p_peer, 4);
		request.version = p_peer->get_u32();
		request.password = read_bytes(p_peer, RemoteFilesystemClient::PASSWORD_LENGTH);
		const uint32_t tag_count = std::min(p_peer->get_u32(), 16u);
		for (uint32_t i = 0; i < tag_count; i++) {
			request.tags.push_back(read_bytes(p_peer, p_peer->get_u32()));
		}
		const uint32_t list_size = p_peer->get_u32();
		if (list_size == 0) {
			return;
		}
		const std::string compressed = read_bytes(p_peer, p_peer->get_u32());
		request.file_list.resize(list_size);
		const int64_t size = Compression::decompress(reinterpret_cast<uint8_t *>(request.file_list.data()), list_size,
													 reinterpret_cast<const uint8_t *>(compressed.data()),
													 int64_t(compressed.size()), Compression::MODE_ZSTD);
		request.file_list.resize(size < 0 ? 0 : size_t(size));
	}

	void serve(const Bytes &p_reply) {
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
		while (!server->is_connection_available() && std::chrono::steady_clock::now() < deadline) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		Ref<StreamPeerTCP> peer = server->take_connection();
		if (peer.is_null()) {
			return;
		}
		read_request(peer.ptr());
		peer->put_data(p_reply.data(), int(p_reply.size()));
		peer->disconnect_from_host();
	}

public:
	explicit ScriptedFileServer(const Bytes &p_reply) {
		server.instantiate();
		server->listen(0, IPAddress("127.0.0.1"));
		thread = std::thread([this, p_reply] { serve(p_reply); });
	}
	int port() const { return server->get_local_port(); }
	// Waits for the connection to end and gives what the server read.
	const FileServerRequest &finish() {
		thread.join();
		return request;
	}
	~ScriptedFileServer() {
		if (thread.joinable()) {
			thread.join();
		}
	}
	ScriptedFileServer(const ScriptedFileServer &) = delete;
	ScriptedFileServer &operator=(const ScriptedFileServer &) = delete;
};

String to_engine(const fs::path &p_path) {
	return String::from_utf8(p_path.c_str());
}

void write_file(const fs::path &p_path, const std::string &p_data) {
	fs::create_directories(p_path.parent_path());
	std::ofstream(p_path, std::ios::binary) << p_data;
}

std::string read_file(const fs::path &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	std::stringstream data;
	data << in.rdbuf();
	return data.str();
}

std::string modified_time(const fs::path &p_path) {
	return std::to_string(FileAccess::get_modified_time(to_engine(p_path)));
}

bool reported(const ErrorCapture &p_capture, const std::string &p_text) {
	const std::vector<std::string> shown = p_capture.get_shown_errors();
	return std::find(shown.begin(), shown.end(), p_text) != shown.end();
}

// A cache folder inside a temporary folder; nothing may appear beside it.
class RemoteFilesystemClientConcurrency : public TempDirTest {
protected:
	CaptureOS os;
	fs::path cache_dir;
	String project_path;

	void SetUp() override {
		TempDirTest::SetUp();
		cache_dir = path_of("cache");
		fs::create_directories(cache_dir);
	}

	fs::path mirrored(const std::string &p_path) const { return cache_dir / "remote_filesystem_files" / p_path; }
	fs::path cache_file() const { return cache_dir / "remote_filesystem.cache"; }

	// One synchronisation through the OS against a server that sends p_reply.
	Error sync(const Bytes &p_reply, FileServerRequest *r_request = nullptr, const String &p_password = "secret") {
		ScriptedFileServer server(p_reply);
		project_path = to_engine(cache_dir);
		const Error err = os.sync_remote_filesystem("127.0.0.1", server.port(), p_password, project_path);
		const FileServerRequest &request = server.finish();
		if (r_request) {
			*r_request = request;
		}
		return err;
	}

	// Whether the temporary folder holds the cache folder and nothing else.
	bool nothing_beside_cache() const {
		int entries = 0;
		for (const fs::directory_entry &entry : fs::directory_iterator(root)) {
			entries += entry.path() == cache_dir ? 0 : 1;
		}
		return entries == 0;
	}
};

TEST_F(RemoteFilesystemClientConcurrency, MirrorsTheServersFilesAndRecordsThemInTheCache) {
	write_file(mirrored("gone.txt"), "stale");
	const std::string binary("\0\1\2\xff", 4);
	WireWriter reply;
	reply.u32(3).entry("a.txt", 100).entry("sub/dir/b.bin", 200).entry("gone.txt", 0);
	reply.contents("alpha").contents(binary);
	FileServerRequest request;
	ErrorCapture capture;

	ASSERT_EQ(sync(reply.bytes, &request), OK);

	EXPECT_TRUE(capture.get_shown_errors().empty());
	EXPECT_TRUE(fs::equivalent(std::string(project_path.utf8().get_data()), mirrored("")));
	EXPECT_EQ(read_file(mirrored("a.txt")), "alpha");
	EXPECT_EQ(read_file(mirrored("sub/dir/b.bin")), binary);
	EXPECT_FALSE(fs::exists(mirrored("gone.txt")));
	EXPECT_EQ(read_file(cache_file()), "1\na.txt::100::" + modified_time(mirrored("a.txt")) + "\nsub/dir/b.bin::200::" +
											   modified_time(mirrored("sub/dir/b.bin")) + "\n");

	EXPECT_EQ(request.header, "ZRFS");
	EXPECT_EQ(request.version, 1u);
	const std::string platform(os.get_name().to_lower().utf8().get_data());
	EXPECT_EQ(request.tags, (std::vector<std::string>{platform, "bptc", "s3tc"}));
	EXPECT_EQ(request.file_list, "");

	EXPECT_FALSE(os.get_remote_filesystem_client()->has_cache_path());
	EXPECT_EQ(os.get_remote_filesystem_client()->get_created_directory_count(), 0u);
	EXPECT_TRUE(nothing_beside_cache());
}

// The second run offers what the first one stored, minus a file changed since;
// records the server does not mention stay in the cache.
TEST_F(RemoteFilesystemClientConcurrency, NextRunSendsTheCachedFilesAndKeepsTheUnmentioned) {
	WireWriter first;
	first.u32(2).entry("a.txt", 100).entry("b.txt", 200).contents("alpha").contents("beta");
	ASSERT_EQ(sync(first.bytes), OK);
	fs::last_write_time(mirrored("b.txt"), fs::last_write_time(mirrored("b.txt")) - std::chrono::hours(1));

	WireWriter second;
	second.u32(1).entry("c.txt", 300).contents("gamma");
	FileServerRequest request;
	ASSERT_EQ(sync(second.bytes, &request), OK);

	EXPECT_EQ(request.file_list, "a.txt::100\n");
	EXPECT_FALSE(fs::exists(mirrored("b.txt")));
	EXPECT_EQ(read_file(cache_file()), "1\nc.txt::300::" + modified_time(mirrored("c.txt")) +
											   "\na.txt::100::" + modified_time(mirrored("a.txt")) + "\n");
}

TEST_F(RemoteFilesystemClientConcurrency, CacheRecordsOfferedOnlyWhenTheyHoldTrue) {
	write_file(mirrored("x.txt"), "x");
	// Outside the files folder, and with a time that differs from its record.
	write_file(cache_dir / "outside.txt", "kept");
	const std::string time = modified_time(mirrored("x.txt"));
	const struct {
		const char *label;
		std::string cache;
		std::string offered;
	} cases[] = {
			{"another version", "2\nx.txt::5::" + time + "\n", ""},
			{"a file that is gone", "1\nmissing.txt::5::" + time + "\nx.txt::6::" + time + "\n", "x.txt::6\n"},
			{"a path outside the files folder", "1\n../outside.txt::5::1\nx.txt::7::" + time + "\n", "x.txt::7\n"},
			{"a line without three fields ends them", "1\nx.txt::8::" + time + "\nbroken\nx.txt::9::" + time + "\n",
			 "x.txt::8\n"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		write_file(cache_file(), c.cache);
		FileServerRequest request;
		ASSERT_EQ(sync(WireWriter().u32(0).bytes, &request), OK);
		EXPECT_EQ(request.file_list, c.offered);
		EXPECT_EQ(read_file(cache_dir / "outside.txt"), "kept");
	}
}

// The password field carries the first 32 characters, each as the low byte of
// its code point; the password never reaches the output, even verbose.
TEST_F(RemoteFilesystemClientConcurrency, PasswordGoesOnlyIntoItsField) {
	const struct {
		const char *label;
		String password;
		std::string field;
	} cases[] = {
			{"short", "secret", "secret" + std::string(26, '\0')},
			{"longer than the field", String(std::string(40, 'p').c_str()), std::string(32, 'p')},
			{"code points above 255", String::from_utf8("\xc3\xa9\xe2\x82\xac"), "\xe9\xac" + std::string(30, '\0')},
			{"empty", "", std::string(32, '\0')},
	};
	const bool verbose = os.is_stdout_verbose();
	os.set_stdout_verbose(true);
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		ErrorCapture capture;
		FileServerRequest request;
		ASSERT_EQ(sync(WireWriter().u32(0).bytes, &request, c.password), OK);
		EXPECT_EQ(request.password, c.field);
		const std::vector<std::string> printed = capture.get_printed_texts();
		EXPECT_NE(std::find(printed.begin(), printed.end(), "Remote Filesystem: Sending password"), printed.end());
		const std::string password(c.password.utf8().get_data());
		for (const std::string &line : printed) {
			EXPECT_TRUE(password.empty() || line.find(password) == std::string::npos) << line;
		}
	}
	os.set_stdout_verbose(verbose);
}

// A server that names paths outside the cache or sends a broken list ends the
// run before anything is written; the previous cache file stays.
TEST_F(RemoteFilesystemClientConcurrency, HostileFileListsAreRefused) {
	const std::string absolute = path_of("escape.txt").string();
	const struct {
		const char *label;
		Bytes reply;
		std::string report;
	} cases[] = {
			{"parent path", WireWriter().u32(1).entry("../../escape.txt", 1).contents("x").bytes,
			 "Refusing a remote filesystem path outside the cache: '../../escape.txt'."},
			{"absolute path", WireWriter().u32(1).entry(absolute, 1).contents("x").bytes,
			 "Refusing a remote filesystem path outside the cache: '" + absolute + "'."},
			{"empty path", WireWriter().u32(1).entry("", 1).bytes,
			 "Invalid file name received from remote filesystem."},
			{"path longer than any", WireWriter().u32(1).u32(0x7FFFFFFF).raw("abc").bytes,
			 "Invalid file name received from remote filesystem."},
			{"fewer entries than counted", WireWriter().u32(2).entry("a.txt", 1).bytes,
			 "Invalid file name received from remote filesystem."},
	};
	write_file(cache_file(), "1\n");
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		ErrorCapture capture;
		EXPECT_EQ(sync(c.reply), ERR_CONNECTION_ERROR);
		EXPECT_TRUE(reported(capture, c.report)) << testing::PrintToString(capture.get_shown_errors());
		EXPECT_TRUE(nothing_beside_cache());
		EXPECT_FALSE(fs::exists(mirrored("a.txt")));
		EXPECT_EQ(read_file(cache_file()), "1\n");
		EXPECT_EQ(project_path, to_engine(cache_dir));
	}
}

// A server that refuses the password closes the connection without an answer;
// one that dies mid-count is no better. Depending on when the close is seen the
// client reports it after the request or while waiting for the count; either
// way nothing is written and the previous cache stays.
TEST_F(RemoteFilesystemClientConcurrency, ServerClosingBeforeTheListChangesNothing) {
	const struct {
		const char *label;
		Bytes reply;
	} cases[] = {
			{"password refused", Bytes()},
			{"count cut short", Bytes{1, 0}},
	};
	const std::vector<std::string> reports = {"Remote filesystem server disconnected after sending header.",
											  "Remote filesystem server disconnected while waiting for file list"};
	write_file(cache_file(), "1\n");
	write_file(mirrored("kept.txt"), "kept");
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		ErrorCapture capture;
		FileServerRequest request;
		EXPECT_EQ(sync(c.reply, &request, "wrong"), ERR_CONNECTION_ERROR);
		EXPECT_EQ(request.password.substr(0, 5), "wrong");
		const std::vector<std::string> shown = capture.get_shown_errors();
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_NE(std::find(reports.begin(), reports.end(), shown[0]), reports.end()) << shown[0];
		EXPECT_TRUE(nothing_beside_cache());
		EXPECT_EQ(read_file(mirrored("kept.txt")), "kept");
		EXPECT_EQ(read_file(cache_file()), "1\n");
		EXPECT_EQ(project_path, to_engine(cache_dir));
	}
}

// Contents that cannot be received or stored cost that file and every later one;
// the run still ends with a cache of what it has.
TEST_F(RemoteFilesystemClientConcurrency, BrokenContentsDropThatFileAndTheRest) {
	const struct {
		const char *label;
		Bytes contents;
		bool file_in_place_of_folder;
		std::string report;
	} cases[] = {
			{"fewer bytes than announced", WireWriter().u64(1000).raw("short").bytes, false,
			 "Error retrieving file from remote filesystem: 'sub/a.txt'."},
			{"a size beyond 32 bits", WireWriter().u64(uint64_t(1) << 40).raw("x").bytes, false,
			 "Error retrieving file from remote filesystem: 'sub/a.txt'."},
			{"a file that cannot be stored", WireWriter().contents("alpha").contents("beta").bytes, true,
			 "Unable to open file for writing to remote filesystem cache: 'sub/a.txt'."},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		fs::remove_all(mirrored(""));
		if (c.file_in_place_of_folder) {
			write_file(mirrored("sub"), "a file where the folder should be");
		}
		write_file(mirrored("b.txt"), "stale");
		WireWriter reply;
		reply.u32(2).entry("sub/a.txt", 1).entry("b.txt", 2).raw(std::string(c.contents.begin(), c.contents.end()));
		ErrorCapture capture;
		EXPECT_EQ(sync(reply.bytes), OK);
		EXPECT_TRUE(reported(capture, c.report)) << testing::PrintToString(capture.get_shown_errors());
		EXPECT_FALSE(fs::exists(mirrored("sub/a.txt")));
		EXPECT_FALSE(fs::exists(mirrored("b.txt")));
		EXPECT_EQ(read_file(cache_file()), "1\n");
	}
}

TEST(RemoteFilesystemClient, PathsStayInsideTheFilesFolder) {
	const struct {
		const char *path;
		bool safe;
	} cases[] = {
			{"project.cfg", true}, {"a/b/c.txt", true},	 {"a/..b/c..", true},	  {"", false},
			{"..", false},		   {"a/../../x", false}, {"a\\..\\..\\x", false}, {"/etc/x", false},
			{"\\x", false},		   {"C:/x", false},		 {"res://x", false},	  {"a\x01/x", false},
	};
	for (const auto &c : cases) {
		EXPECT_EQ(RemoteFilesystemClient::is_safe_path(c.path), c.safe) << c.path;
	}
}

class RemoteFilesystemClientRefusal : public TempDirTest {
protected:
	CaptureOS os;
};

// Nothing is transferred when the cache folder or the server cannot be reached;
// the path handed in comes back as it was.
TEST_F(RemoteFilesystemClientRefusal, NoCacheFolderOrNoServer) {
	Ref<TCPServer> closed;
	closed.instantiate();
	ASSERT_EQ(closed->listen(0, IPAddress("127.0.0.1")), OK);
	const int closed_port = closed->get_local_port();
	closed->stop();
	const String missing = to_engine(path_of("missing"));
	const String existing = to_engine(root);
	const struct {
		const char *label;
		String path;
		Error result;
		std::string report;
	} cases[] = {
			{"cache folder missing", missing, ERR_FILE_BAD_PATH,
			 "Unable to open the remote filesystem cache directory: '" + std::string(missing.utf8().get_data()) + "'."},
			{"nobody listening", existing, ERR_CANT_CONNECT,
			 "Connection to remote file server (127.0.0.1, port " + std::to_string(closed_port) + ") failed."},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.label);
		ErrorCapture capture;
		String path = c.path;
		EXPECT_EQ(os.sync_remote_filesystem("127.0.0.1", closed_port, "secret", path), c.result);
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{c.report});
		EXPECT_EQ(path, c.path);
		EXPECT_FALSE(os.get_remote_filesystem_client()->has_cache_path());
	}
}

} // namespace test_remote_filesystem_client_local
