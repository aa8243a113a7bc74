#include "core/io/http_client.h"

#include "core/io/http_client_tcp.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/support/error_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace test_http_client_local {

// A connected stream in memory: reads come from `input`, at most `step` bytes
// at a time, then end-of-file once it is used up; writes are recorded.
class ScriptedStream : public StreamPeer {
public:
	std::string input;
	size_t position = 0;
	int step = 1 << 20;
	std::string output;

	Error put_data(const uint8_t *p_data, int p_bytes) override {
		output.append(reinterpret_cast<const char *>(p_data), size_t(p_bytes));
		return OK;
	}
	Error put_partial_data(const uint8_t *p_data, int p_bytes, int &r_sent) override {
		r_sent = p_bytes;
		return put_data(p_data, p_bytes);
	}
	Error get_data(uint8_t *p_buffer, int p_bytes) override {
		int received = 0;
		return get_partial_data(p_buffer, p_bytes, received);
	}
	Error get_partial_data(uint8_t *p_buffer, int p_bytes, int &r_received) override {
		r_received = int(std::min<size_t>({size_t(p_bytes), size_t(step), input.size() - position}));
		memcpy(p_buffer, input.data() + position, size_t(r_received));
		position += size_t(r_received);
		return r_received == 0 && position == input.size() && p_bytes > 0 ? ERR_FILE_EOF : OK;
	}
	int get_available_bytes() const override { return int(input.size() - position); }
};

// A client on a scripted stream that has sent one request and read the head
// of p_response (as far as polling gets).
struct ScriptedExchange {
	Ref<HTTPClientTCP> client;
	Ref<ScriptedStream> stream;

	explicit ScriptedExchange(const std::string &p_response, HTTPClient::Method p_method = HTTPClient::METHOD_GET,
							  int64_t p_limit = -1) {
		client.instantiate();
		stream.instantiate();
		stream->input = p_response;
		client->set_body_size_limit(p_limit);
		client->set_connection(stream);
		EXPECT_EQ(client->request(p_method, "/", Vector<String>(), nullptr, 0), OK);
		for (int i = 0; i < 1000 && client->get_status() == HTTPClient::STATUS_REQUESTING; i++) {
			client->poll();
		}
	}

	// Every body piece until the body ends (bounded), joined.
	std::string read_body(std::vector<size_t> *r_pieces = nullptr) {
		std::string body;
		for (int i = 0; i < 1000 && client->get_status() == HTTPClient::STATUS_BODY; i++) {
			const Vector<uint8_t> piece = client->read_response_body_chunk();
			if (r_pieces && !piece.is_empty()) {
				r_pieces->push_back(size_t(piece.size()));
			}
			body.append(reinterpret_cast<const char *>(piece.ptr()), size_t(piece.size()));
		}
		return body;
	}
};

TEST(HTTPClient, RequestTargetCheckFollowsTheMethod) {
	const struct {
		HTTPClient::Method method;
		const char *url;
		bool accepted;
	} cases[] = {
			{HTTPClient::METHOD_OPTIONS, "*", true},		  {HTTPClient::METHOD_GET, "*", false},
			{HTTPClient::METHOD_CONNECT, "server:443", true}, {HTTPClient::METHOD_CONNECT, "server:", false},
			{HTTPClient::METHOD_CONNECT, ":443", false},	  {HTTPClient::METHOD_CONNECT, "/path", false},
			{HTTPClient::METHOD_GET, "/a?b=1", true},		  {HTTPClient::METHOD_GET, "https://x/", true},
			{HTTPClient::METHOD_GET, "HTTP://host/", false},  {HTTPClient::METHOD_GET, "/a\r\nX-Evil: 1", false},
			{HTTPClient::METHOD_GET, "/a b", false},
	};
	for (const auto &test : cases) {
		Ref<HTTPClientTCP> client;
		client.instantiate();
		Ref<ScriptedStream> stream;
		stream.instantiate();
		client->set_connection(stream);
		ErrorCapture capture;
		const Error err = client->request(test.method, test.url, Vector<String>(), nullptr, 0);
		EXPECT_EQ(err == OK, test.accepted) << test.url;
	}
}

TEST(HTTPClient, HeaderCheckReportsTheFirstBadLine) {
	const struct {
		std::vector<const char *> headers;
		const char *report;
	} cases[] = {
			{{"A: 1", "   "}, "Invalid HTTP header at index 1: empty."},
			{{":value"},
			 "Invalid HTTP header at index 0: String must contain header-value pair, delimited by ':', but was: "
			 "':value'."},
			{{" Name "},
			 "Invalid HTTP header at index 0: String must contain header-value pair, delimited by ':', but was: "
			 "' Name '."},
			{{"X-A: 1\r\nX-Injected: 2"}, "Invalid HTTP header at index 0: it must not contain a line break."},
			{{"X-A: 1\nGET / HTTP/1.1"}, "Invalid HTTP header at index 0: it must not contain a line break."},
	};
	for (const auto &test : cases) {
		Vector<String> headers;
		for (const char *header : test.headers) {
			headers.push_back(header);
		}
		ErrorCapture capture;
		EXPECT_EQ(HTTPClient::verify_headers(headers), ERR_INVALID_PARAMETER) << test.report;
		EXPECT_EQ(capture.get_shown_errors(), std::vector<std::string>{test.report});
	}
	EXPECT_EQ(HTTPClient::verify_headers({"A: 1", "B:2"}), OK);
}

TEST(HTTPClient, QueryStringFromDictionary) {
	Ref<HTTPClientTCP> client;
	client.instantiate();
	Dictionary fields;
	fields["name"] = "a b";
	fields["flag"] = Variant();
	Array ids;
	ids.push_back(1);
	ids.push_back(2);
	fields["id"] = ids;
	fields["empty"] = Array();
	fields[String::from_utf8("\xC3\xA9&=")] = "x/y";
	EXPECT_EQ(client->query_string_from_dict(fields), String("name=a%20b&flag&id=1&id=2&%C3%A9%26%3D=x%2Fy"));
	EXPECT_EQ(client->query_string_from_dict(Dictionary()), String());
}

TEST(HTTPClient, RequestHeadOnTheWire) {
	Ref<HTTPClientTCP> client;
	client.instantiate();
	Ref<ScriptedStream> stream;
	stream.instantiate();
	client->set_connection(stream);
	const uint8_t body[5] = {'h', 'e', 'l', 'l', 'o'};
	ASSERT_EQ(client->request(HTTPClient::METHOD_POST, "/p", {"host: x", "X-Host: y", "Content-Length: 5"}, body, 5),
			  OK);
	client->poll();
	const std::string &sent = stream->output;
	EXPECT_EQ(sent.rfind("POST /p HTTP/1.1\r\nhost: x\r\nX-Host: y\r\nContent-Length: 5\r\nUser-Agent: "
						 "ZorvaEngine/4.7.2.stable.custom_build (",
						 0),
			  0u)
			<< sent;
	EXPECT_EQ(sent.find("\r\nHost: "), std::string::npos) << "a caller Host header replaces the automatic one";
	const std::string tail = ")\r\nAccept: */*\r\n\r\nhello";
	ASSERT_GT(sent.size(), tail.size());
	EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
}

TEST(HTTPClient, ResponseHeadParsing) {
	const struct {
		const char *name;
		std::string response;
		HTTPClient::Method method;
		HTTPClient::Status status;
		int code;
		int64_t length;
		std::vector<std::string> headers;
	} cases[] = {
			{"length",
			 "HTTP/1.1 201 Created\r\nContent-Length: 3\r\nX-A:  b \r\n\r\nabc",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_BODY,
			 201,
			 3,
			 {"Content-Length: 3", "X-A:  b"}},
			{"LF only",
			 "HTTP/1.0 404 Not Found\nContent-Length: 0\n\n",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_BODY,
			 404,
			 0,
			 {"Content-Length: 0"}},
			{"keep-alive, no length: no body",
			 "HTTP/1.1 204 No Content\r\n\r\n",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_CONNECTED,
			 204,
			 -1,
			 {}},
			{"close, no length: until close",
			 "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_BODY,
			 200,
			 -1,
			 {"Connection: close"}},
			{"HEAD ignores the length",
			 "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n",
			 HTTPClient::METHOD_HEAD,
			 HTTPClient::STATUS_BODY,
			 200,
			 0,
			 {"Content-Length: 99"}},
			{"no status line",
			 "Server: x\r\n\r\n",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_CONNECTED,
			 200,
			 -1,
			 {"Server: x"}},
			{"Chunked with a capital is not chunked",
			 "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n",
			 HTTPClient::METHOD_GET,
			 HTTPClient::STATUS_CONNECTED,
			 200,
			 -1,
			 {"Transfer-Encoding: Chunked"}},
	};
	for (const auto &test : cases) {
		ScriptedExchange exchange(test.response, test.method);
		EXPECT_EQ(exchange.client->get_status(), test.status) << test.name;
		EXPECT_EQ(exchange.client->get_response_code(), test.code) << test.name;
		EXPECT_EQ(exchange.client->get_response_body_length(), test.length) << test.name;
		List<String> lines;
		exchange.client->get_response_headers(&lines);
		std::vector<std::string> headers;
		for (const String &line : lines) {
			headers.push_back(line.utf8().get_data());
		}
		EXPECT_EQ(headers, test.headers) << test.name;
		EXPECT_EQ(exchange.client->get_response_headers(&lines), ERR_INVALID_PARAMETER) << "handed out once";
	}
}

TEST(HTTPClient, HeadersAsDictionaryAreTakenOnce) {
	ScriptedExchange exchange("HTTP/1.1 200 OK\r\nA: 1\r\nB : x:y\r\nA: 2\r\nContent-Length: 0\r\n\r\n");
	const Dictionary headers = exchange.client->call("get_response_headers_as_dictionary");
	EXPECT_EQ(String(headers["A"]), String("2"));
	EXPECT_EQ(String(headers["B"]), String("x:y"));
	EXPECT_FALSE(exchange.client->has_response());
	EXPECT_TRUE(Dictionary(exchange.client->call("get_response_headers_as_dictionary")).is_empty());
}

TEST(HTTPClient, BodyFramings) {
	const struct {
		const char *name;
		std::string response;
		int step;
		std::string body;
		HTTPClient::Status after;
	} cases[] = {
			{"fixed length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", 1 << 20, "hello",
			 HTTPClient::STATUS_CONNECTED},
			{"empty fixed length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 1 << 20, "",
			 HTTPClient::STATUS_CONNECTED},
			{"until close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nall of it", 3, "all of it",
			 HTTPClient::STATUS_DISCONNECTED},
			{"chunked with a trailer",
			 "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
			 "chunked\r\n\r\n4\r\nWiki\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n"
			 "X-Trailer: t\r\n\r\n",
			 1 << 20, "Wikiabcdefghijklmnopqrstuvwxyz", HTTPClient::STATUS_CONNECTED},
			{"chunked in small segments",
			 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 2, "hello",
			 HTTPClient::STATUS_CONNECTED},
	};
	for (const auto &test : cases) {
		ScriptedExchange exchange(test.response);
		exchange.stream->step = test.step;
		EXPECT_EQ(exchange.read_body(), test.body) << test.name;
		EXPECT_EQ(exchange.client->get_status(), test.after) << test.name;
	}
}

TEST(HTTPClient, FixedBodyComesInReadChunkSizedPieces) {
	ScriptedExchange exchange("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'z'));
	std::vector<size_t> pieces;
	EXPECT_EQ(exchange.read_body(&pieces).size(), 100000u);
	EXPECT_EQ(pieces, (std::vector<size_t>{65536, 34464}));
	EXPECT_EQ(exchange.client->get_status(), HTTPClient::STATUS_CONNECTED);
}

// Responses the client must refuse instead of trusting: each ends in
// STATUS_CONNECTION_ERROR with its report and hands out no bytes past the fault.
TEST(HTTPClient, MalformedOrOversizedResponsesAreConnectionErrors) {
	const struct {
		const char *name;
		std::string response;
		int64_t limit;
		const char *report;
	} cases[] = {
			{"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", -1,
			 "HTTP response has an invalid Content-Length: -5"},
			{"length with letters", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", -1,
			 "HTTP response has an invalid Content-Length: 12abc"},
			{"length that overflows", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", -1,
			 "HTTP response has an invalid Content-Length: 99999999999999999999"},
			{"length over the caller's limit", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", 10,
			 "HTTP response body is larger than the limit of 10 bytes."},
			{"chunks over the caller's limit",
			 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n8\r\n12345678\r\n", 10,
			 "HTTP response body is larger than the limit of 10 bytes."},
			{"until close over the caller's limit",
			 "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(11, 'x'), 10,
			 "HTTP response body is larger than the limit of 10 bytes."},
			{"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;ext=1\r\n", -1,
			 "HTTP Chunk len not in hex!!"},
			{"chunk too big", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1000001\r\n", -1,
			 "HTTP Chunk too big!! >16mb"},
			{"chunk size that would overflow",
			 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", -1,
			 "HTTP Chunk too big!! >16mb"},
			{"chunk size line too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(33, '0'),
			 -1, "HTTP Invalid chunk hex len"},
			{"bad chunk terminator", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabXY", -1,
			 "HTTP Invalid chunk terminator (not \\r\\n)"},
			{"endless head", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'), -1, "HTTP response head is too long."},
	};
	for (const auto &test : cases) {
		ErrorCapture capture;
		ScriptedExchange exchange(test.response, HTTPClient::METHOD_GET, test.limit);
		for (int i = 0; i < 100000 && exchange.client->get_status() == HTTPClient::STATUS_REQUESTING; i++) {
			exchange.client->poll();
		}
		exchange.read_body();
		EXPECT_EQ(exchange.client->get_status(), HTTPClient::STATUS_CONNECTION_ERROR) << test.name;
		const std::vector<std::string> reports = capture.get_shown_errors();
		ASSERT_FALSE(reports.empty()) << test.name;
		EXPECT_EQ(reports[0], test.report) << test.name;
	}
}

TEST(HTTPClient, StateChecks) {
	Ref<HTTPClientTCP> client;
	client.instantiate();
	EXPECT_EQ(client->poll(), ERR_UNCONFIGURED);
	ErrorCapture capture;
	EXPECT_TRUE(client->read_response_body_chunk().is_empty());
	EXPECT_EQ(client->request(HTTPClient::METHOD_GET, "/", Vector<String>(), nullptr, 0), ERR_INVALID_PARAMETER);
	client->set_read_chunk_size(255);
	EXPECT_EQ(client->get_read_chunk_size(), 65536);
	EXPECT_EQ(client->connect_to_host("a.b", 80), ERR_INVALID_PARAMETER);
	EXPECT_EQ(client->connect_to_host("http://a.b", 80), ERR_INVALID_PARAMETER);
	EXPECT_EQ(client->connect_to_host("https://example.com"), ERR_UNAVAILABLE) << "no TLS back end installed";
	EXPECT_EQ(client->connect_to_host("example.com", 443, TLSOptions::server(Ref<CryptoKey>(), Ref<X509Certificate>())),
			  ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.get_shown_errors(),
			  (std::vector<std::string>{
					  "Condition \"status != STATUS_BODY\" is true. Returning: Vector<uint8_t>()",
					  "Condition \"status != STATUS_CONNECTED\" is true. Returning: ERR_INVALID_PARAMETER",
					  "Condition \"p_size < 256 || p_size > (1 << 24)\" is true.",
					  "Host name is too short: a.b",
					  "Host name is too short: a.b",
					  "HTTPS is not available in this build.",
					  "Condition \"tls_options.is_valid() && tls_options->is_server()\" is true. Returning: "
					  "ERR_INVALID_PARAMETER",
			  }));
}

TEST(HTTPClient, ScriptsCreateTheTcpClientUnderTheInterfaceName) {
	Object *object = ClassDB::instantiate("HTTPClient");
	ASSERT_NE(object, nullptr);
	Ref<HTTPClient> client = Object::cast_to<HTTPClient>(object);
	ASSERT_TRUE(client.is_valid());
	EXPECT_EQ(client->get_class(), String("HTTPClient"));
	EXPECT_EQ(client->get_status(), HTTPClient::STATUS_DISCONNECTED);
}

} // namespace test_http_client_local
