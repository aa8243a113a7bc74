#include "core/string/ustring.h"

#include "tests/support/error_capture.h"
#include "tests/support/string_print.h"

#include <gtest/gtest.h>

namespace test_ustring_url_local {

struct UrlCase {
	const char *url;
	Error error;
	const char *scheme;
	const char *host;
	int port;
	const char *path;
	const char *fragment;
};

TEST(StringUrl, SplitUrlCutsSchemeHostPortPathAndFragment) {
	constexpr Error BAD = ERR_INVALID_PARAMETER;
	const UrlCase cases[] = {
			{"wss://Game-Host:8443/chat?x=1#top", OK, "wss://", "game-host", 8443, "/chat?x=1", "top"},
			{"Game-Host", OK, "", "game-host", 0, "", ""},
			{"HTTP://user:secret@hostb:81/p", OK, "http://", "hostb", 81, "/p", ""},
			{"[::1]:8080/x", OK, "", "::1", 8080, "/x", ""},
			{"[::1]", OK, "", "::1", 0, "", ""},
			{"[::1]junk", OK, "", "::1", 0, "", ""},
			{"[::1", BAD, "", "", 0, "", ""},
			{"[]", BAD, "", "", 0, "", ""},
			{"::1", BAD, "", "", 0, "", ""},
			{"a:1:2", BAD, "", "", 0, "", ""},
			{"hostb:", BAD, "", "hostb", 0, "", ""},
			{"hostb:abc", BAD, "", "hostb", 0, "", ""},
			{"hostb:0", BAD, "", "hostb", 0, "", ""},
			{"hostb:65536", BAD, "", "hostb", 65536, "", ""},
			{"hostb:-80", BAD, "", "hostb", -80, "", ""},
			{"hostb:+80", OK, "", "hostb", 80, "", ""},
			{"hostb:65535", OK, "", "hostb", 65535, "", ""},
			{"ab cd://hostb", BAD, "", "ab cd", 0, "//hostb", ""},
			{"://hostb", OK, "://", "hostb", 0, "", ""},
			{"tcp://", BAD, "tcp://", "", 0, "", ""},
			{"tcp:///path#f", BAD, "tcp://", "", 0, "/path", "f"},
			{"hostb?q=1", OK, "", "hostb?q=1", 0, "", ""},
			{"git+ssh://h/a#b/c", OK, "git+ssh://", "h", 0, "/a", "b/c"},
	};
	for (const UrlCase &test : cases) {
		String scheme = "old";
		String host = "old";
		int port = -1;
		String path = "old";
		String fragment = "old";
		ErrorCapture capture;
		EXPECT_EQ(String(test.url).split_url(scheme, host, port, path, fragment), test.error) << test.url;
		EXPECT_EQ(scheme, test.scheme) << test.url;
		EXPECT_EQ(host, test.host) << test.url;
		EXPECT_EQ(port, test.port) << test.url;
		EXPECT_EQ(path, test.path) << test.url;
		EXPECT_EQ(fragment, test.fragment) << test.url;
		EXPECT_TRUE(capture.get_errors().empty()) << test.url;
	}
}

// A port past the 32-bit range must not wrap into the valid range (4294967377
// is 2^32 + 81); the stored value saturates instead.
TEST(StringUrl, HugePortsFailInsteadOfWrapping) {
	const std::pair<const char *, int> cases[] = {
			{"hostb:4294967377", INT32_MAX},
			{"hostb:99999999999999999999999", INT32_MAX},
			{"hostb:-4294967215", INT32_MIN},
	};
	for (const auto &[url, stored] : cases) {
		String scheme, host, path, fragment;
		int port = 0;
		ErrorCapture capture;
		EXPECT_EQ(String(url).split_url(scheme, host, port, path, fragment), ERR_INVALID_PARAMETER) << url;
		EXPECT_EQ(port, stored) << url;
		EXPECT_EQ(host, "hostb");
		EXPECT_TRUE(capture.get_errors().empty()) << url;
	}
}

} // namespace test_ustring_url_local
