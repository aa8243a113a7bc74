#pragma once

// VariantParser: the reader of the text form of values, used by configuration
// files, project settings, import and remap files, str_to_var and the text
// scene and resource reader.
//
// Everything is static and holds no state between calls apart from the
// built-in type-name tables, which are filled once and read-only afterwards,
// so any thread may parse. A stream, a token, a tag record and the outputs
// belong to the one thread that reads a text.
//
// Text is untrusted by default: the forms that create objects or load and
// resolve resources (`Object(...)`, `Resource(...)`, `ExtResource(...)`,
// `SubResource(...)`) are refused, resource handlers included, unless the
// caller passes p_allow_objects, which only the loader of project scenes and
// resources does. Nesting of
// containers and object forms is limited to MAX_NESTING levels, so hostile
// text cannot exhaust the stack.

#include "core/error/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant.h"

class FileAccess;

class VariantParser {
public:
	// Deepest nesting of arrays, dictionaries and object forms a value may have.
	static constexpr int MAX_NESTING = 128;

	// A source of code points with a read-ahead buffer. One per reading of a
	// text, owned by the caller.
	class Stream {
		static constexpr uint32_t READAHEAD_SIZE = 2048;
		// Shared texts come in sets of two, the one met last first.
		static constexpr int SHARED_TEXTS = 256;
		static constexpr uint32_t MAX_SHARED_LENGTH = 32;

		char32_t readahead_buffer[READAHEAD_SIZE];
		// The code points read ahead: readahead_buffer, or text the source lends.
		const char32_t *readahead = readahead_buffer;
		uint32_t readahead_pointer = 0;
		uint32_t readahead_filled = 0;
		bool end_reached = false;
		// Short texts met recently, in the set a hash of their code points
		// picks: keys and identifiers repeat across a text and share one String.
		String shared_texts[SHARED_TEXTS];
		// The last text too long or too short to share.
		String unshared_text;

		// Refills the read-ahead buffer and returns its first code point.
		char32_t _refill();

	protected:
		bool buffered = true;

		// Fills p_buffer with up to p_count code points; 0 at the end of the source.
		virtual uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) = 0;
		// A source that holds its text in memory lends up to p_count code points
		// of it in place, valid until the next read, and sets r_count (0 at the
		// end); one that does not returns null and is read through _read_buffer.
		virtual const char32_t *_lend_text(uint32_t p_count, uint32_t &r_count) {
			(void)p_count;
			(void)r_count;
			return nullptr;
		}
		// Whether the source itself is exhausted.
		virtual bool _source_at_end() const = 0;

	public:
		// One code point handed back by a reader; 0 when empty. read_char ignores it.
		char32_t pushed_back = 0;

		// Whether string literals carry UTF-8 bytes that must be decoded.
		virtual bool decodes_utf8() const = 0;
		// The next code point; 0 at the end and on every call after it.
		char32_t read_char() {
			return readahead_pointer < readahead_filled ? readahead[readahead_pointer++] : _refill();
		}
		bool reached_end() const { return buffered ? end_reached : _source_at_end(); }
		// The code points read ahead and not yet consumed, so that a reader can
		// scan a run of them in place; skip() consumes the first p_count. Empty
		// when read_char() would refill.
		const char32_t *buffered_text() const { return readahead + readahead_pointer; }
		uint32_t buffered_length() const {
			return readahead_pointer < readahead_filled ? readahead_filled - readahead_pointer : 0;
		}
		void skip(uint32_t p_count) { readahead_pointer += p_count; }
		// The String of p_length ASCII code points, shared with the last equal
		// short text this stream handed out; valid until the next call.
		const String &shared_text(const char32_t *p_chars, uint32_t p_length);
		// The same with p_hash, the shared-text hash of the code points, which
		// a reader may fold into its own scan of them.
		const String &shared_text(const char32_t *p_chars, uint32_t p_length, uint32_t p_hash);
		static constexpr uint32_t SHARED_HASH_SEED = 2166136261u;
		static uint32_t shared_hash_step(uint32_t p_hash, char32_t p_char) {
			return (p_hash ^ uint32_t(p_char)) * 16777619u;
		}
		// Elements of the untyped arrays and key and value pairs of the untyped
		// dictionaries being read from this stream, innermost last: each
		// container is filled once, when it closes.
		LocalVector<Variant> pending_elements;

		explicit Stream(bool p_buffered = true) : buffered(p_buffered) {}
		virtual ~Stream() {}
		Stream(const Stream &) = delete;
		Stream &operator=(const Stream &) = delete;
	};

	// Reads the bytes of a file, one code point per byte; string literals are
	// decoded as UTF-8. The stream owns the handle it opens.
	class StreamFile : public Stream {
		FileAccess *file = nullptr;
		bool read_failed = false;

	protected:
		uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override;
		bool _source_at_end() const override;

	public:
		// Opens an engine path (res://, user:// or a host path) for reading.
		Error open(const String &p_path);
		bool decodes_utf8() const override { return true; }

		explicit StreamFile(bool p_buffered = true) : Stream(p_buffered) {}
		~StreamFile() override;
	};

	// Reads the code points of a String as they are, lending them in place:
	// read buffered, the whole text is one read-ahead run.
	class StreamString : public Stream {
		int pos = 0;
		// Keeps the block of the lent text alive should `s` change.
		String lent;

	protected:
		uint32_t _read_buffer(char32_t *p_buffer, uint32_t p_count) override;
		const char32_t *_lend_text(uint32_t p_count, uint32_t &r_count) override;
		bool _source_at_end() const override;

	public:
		String s;

		bool decodes_utf8() const override { return false; }

		// One constructor only: a bool overload would take string literals.
		explicit StreamString(const String &p_text = String(), bool p_buffered = true)
			: Stream(p_buffered), s(p_text) {}
	};

	// The numbers index the display names: never reorder.
	enum TokenType : int32_t {
		TOKEN_BRACE_OPEN,
		TOKEN_BRACE_CLOSE,
		TOKEN_BRACKET_OPEN,
		TOKEN_BRACKET_CLOSE,
		TOKEN_PAREN_OPEN,
		TOKEN_PAREN_CLOSE,
		TOKEN_IDENTIFIER,
		TOKEN_STRING,
		TOKEN_STRING_NAME,
		TOKEN_NUMBER,
		TOKEN_COLOR,
		TOKEN_COLON,
		TOKEN_COMMA,
		TOKEN_PERIOD,
		TOKEN_EQUAL,
		TOKEN_EOF,
		TOKEN_ERROR,
		TOKEN_MAX
	};

	// Only value-carrying tokens set `value`; the others leave the previous one.
	struct Token {
		TokenType type = TOKEN_EOF;
		Variant value;
	};

	// A bracketed tag header: its name and its fields in the order of the text.
	struct Tag {
		String name;
		HashMap<String, Variant> entries;
	};

	// Reads the rest of a resource reference form, closing parenthesis
	// included, and stores the resource (an object value, or nil) in r_res.
	typedef Error (*ResourceReadFunc)(void *p_user_data, Stream *p_stream, Variant &r_res, int &r_line,
									  String &r_err_str);

	// The caller's handlers for resource references; any may be null.
	struct ResourceCallbacks {
		void *user_data = nullptr;
		ResourceReadFunc on_resource = nullptr;
		ResourceReadFunc on_ext_resource = nullptr;
		ResourceReadFunc on_sub_resource = nullptr;
	};

	// The display name of a token type, as messages show it.
	static const char *get_token_name(TokenType p_type);

	// Reads one token. ERR_PARSE_ERROR with a TOKEN_ERROR token and the message
	// in r_err_str for malformed text; r_line counts every line feed consumed.
	static Error get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str);

	// Reads one value. ERR_FILE_EOF when the text holds no further token.
	static Error read_value(Stream *p_stream, Variant &r_value, int &r_line, String &r_err_str,
							ResourceCallbacks *p_callbacks = nullptr, bool p_allow_objects = false);
	// Builds the value that starts with r_token, reading further tokens into it.
	static Error value_from_token(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
								  ResourceCallbacks *p_callbacks = nullptr, bool p_allow_objects = false);
	// The contents after an opening bracket or brace, up to and including the closing one.
	static Error read_array_items(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str,
								  ResourceCallbacks *p_callbacks = nullptr, bool p_allow_objects = false);
	static Error read_dictionary_items(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str,
									   ResourceCallbacks *p_callbacks = nullptr, bool p_allow_objects = false);
	// A parenthesised list of numbers, as float, int32_t, int64_t or double.
	template <typename T>
	static Error read_number_list(Vector<T> &r_values, Stream *p_stream, int &r_line, String &r_err_str);
	// The argument of PackedByteArray: Base64 text or a list of numbers.
	static Error read_byte_list(Vector<uint8_t> &r_bytes, Stream *p_stream, int &r_line, String &r_err_str);
	// Infinity for "inf", minus infinity for "-inf" and "inf_neg", NaN for "nan", else -1.
	static double float_from_name(const String &p_name);

	// Reads one tag. ERR_FILE_EOF when no further token exists.
	static Error read_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag,
						  ResourceCallbacks *p_callbacks = nullptr, bool p_simple = false,
						  bool p_allow_objects = false);
	// Reads a tag, or one key = value line (r_key non-empty then). ERR_FILE_EOF at the end.
	static Error read_tag_or_assignment(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_key,
										Variant &r_value, ResourceCallbacks *p_callbacks = nullptr,
										bool p_simple = false, bool p_allow_objects = false);

private:
	// What one top-level call carries down its recursion.
	struct Context {
		ResourceCallbacks *callbacks = nullptr;
		bool allow_objects = false;
		int depth = 0;
	};

	static Error _parse_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
							  Context &p_context);
	static Error _parse_array_items(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str,
									Context &p_context);
	static Error _parse_dictionary_items(Dictionary &r_dictionary, Stream *p_stream, int &r_line, String &r_err_str,
										 Context &p_context);
	// _parse_value for a reader that owns r_token and reads no value from it
	// afterwards: a value token's value is moved out instead of copied.
	static Error _parse_owned_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
									Context &p_context);
	// The colon after a key, then the value; with p_token_owned the value is
	// read as by _parse_owned_value.
	static Error _parse_pair_value(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
								   Context &p_context, const char *p_eof_message, bool p_token_owned = false);
	static Error _parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, bool p_simple,
							Context &p_context);

	// Value forms named by an identifier; false from _parse_math_or_packed when the name is none of its forms.
	static bool _parse_math_or_packed(const String &p_id, Variant &r_value, Stream *p_stream, int &r_line,
									  String &r_err_str, Error &r_error);
	static Error _parse_simple_form(const String &p_id, Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
									String &r_err_str);
	static Error _parse_object(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
							   Context &p_context);
	static Error _parse_object_properties(Object *p_object, Token &r_token, Stream *p_stream, int &r_line,
										  String &r_err_str, Context &p_context);
	static Error _parse_resource(const String &p_id, Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
								 String &r_err_str, Context &p_context);
	static Error _parse_typed_array(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
									Context &p_context);
	static Error _parse_typed_dictionary(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line,
										 String &r_err_str, Context &p_context);
	// Resolves a container's element type from the identifier in r_token.
	// r_separator_read is set when the slot's separator token was consumed.
	static Error _resolve_type(Token &r_token, TokenType p_separator, Variant::Type &r_type, StringName &r_class,
							   Variant &r_script, bool &r_separator_read, Stream *p_stream, int &r_line,
							   String &r_err_str, Context &p_context);
	// Fails with the refusal message when the context does not allow objects.
	static Error _check_objects_allowed(const Context &p_context, const String &p_form, String &r_err_str);
};
