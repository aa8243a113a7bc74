#include "core/string/print_string.h"

#include "core/error/error_macros.h"
#include "core/error/handler_list.h"
#include "core/math/color.h"
#include "core/os/os.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <cstdio>

bool print_to_stdout = true;
bool print_error_messages = true;

namespace {

HandlerList<PrintHandlerRecord> print_handlers;

// Set while this thread is inside a line printer, so a line printed by a logger or
// a handler goes straight to the standard stream instead of recursing.
thread_local bool printing_line = false;

constexpr const char *REENTRY_NOTICE = "While attempting to print an error, another error was printed:\n";

void call_print_handlers(const String &p_string, bool p_error, bool p_rich) {
	print_handlers.call_each([&](const PrintHandlerRecord &p_handler) {
		p_handler.printfunc(p_handler.userdata, p_string, p_error, p_rich);
	});
}

// Shared path of print_line and print_error, which differ only in their side.
void print_plain_line(const String &p_string, bool p_error) {
	if (!(p_error ? print_error_messages : print_to_stdout)) {
		return;
	}
	const CharString utf8 = p_string.utf8();
	if (!printing_ready) {
		fprintf(stdout, "%s\n", utf8.get_data());
		return;
	}
	FILE *stream = p_error ? stderr : stdout;
	if (printing_line) {
		fprintf(stream, "%s%s\n", REENTRY_NOTICE, utf8.get_data());
		return;
	}
	printing_line = true;
	if (OS *os = OS::get_singleton(); os && os->has_logger()) {
		if (p_error) {
			os->printerr("%s\n", utf8.get_data());
		} else {
			os->print("%s\n", utf8.get_data());
		}
	} else {
		fprintf(stream, "%s\n", utf8.get_data());
	}
	call_print_handlers(p_string, p_error, false);
	printing_line = false;
}

String ansi(const char *p_sequence) {
	return String::chr(0x1b) + p_sequence;
}

struct NamedColorCodes {
	const char *name;
	const char *foreground;
	const char *background;
	const char *both;
};

constexpr NamedColorCodes NAMED_COLOR_CODES[] = {
		{"black", "[30m", "[40m", "[30;40m"},
		{"red", "[91m", "[101m", "[91;101m"},
		{"green", "[92m", "[102m", "[92;102m"},
		{"lime", "[92m", "[102m", "[92;102m"},
		{"yellow", "[93m", "[103m", "[93;103m"},
		{"blue", "[94m", "[104m", "[94;104m"},
		{"magenta", "[95m", "[105m", "[95;105m"},
		{"pink", "[38;5;218m", "[48;5;218m", "[38;5;218;48;5;218m"},
		{"purple", "[38;5;98m", "[48;5;98m", "[38;5;98;48;5;98m"},
		{"cyan", "[96m", "[106m", "[96;106m"},
		{"white", "[97m", "[107m", "[97;107m"},
		{"orange", "[38;5;208m", "[48;5;208m", "[38;5;208;48;5;208m"},
		{"gray", "[90m", "[100m", "[90;100m"},
};

enum class ColorLayer {
	FOREGROUND,
	BACKGROUND,
	BOTH,
};

// The sequence that sets a layer to a named colour, or to any colour the colour
// parser reads (opaque black when it reads none) as a 24-bit colour.
String color_sequence(const String &p_name, ColorLayer p_layer) {
	for (const NamedColorCodes &codes : NAMED_COLOR_CODES) {
		if (p_name == codes.name) {
			switch (p_layer) {
				case ColorLayer::FOREGROUND:
					return ansi(codes.foreground);
				case ColorLayer::BACKGROUND:
					return ansi(codes.background);
				case ColorLayer::BOTH:
					return ansi(codes.both);
			}
		}
	}
	const Color color = Color::from_string(p_name, Color());
	const double r = double(color.r) * 255.0;
	const double g = double(color.g) * 255.0;
	const double b = double(color.b) * 255.0;
	switch (p_layer) {
		case ColorLayer::FOREGROUND:
			return vformat(ansi("[38;2;%d;%d;%dm"), r, g, b);
		case ColorLayer::BACKGROUND:
			return vformat(ansi("[48;2;%d;%d;%dm"), r, g, b);
		case ColorLayer::BOTH:
			break;
	}
	return vformat(ansi("[38;2;%d;%d;%d;48;2;%d;%d;%dm"), r, g, b, r, g, b);
}

bool tag_has_prefix(const String &p_tag, const char *p_prefix, String *r_rest) {
	const String prefix = p_prefix;
	if (p_tag.length() < prefix.length() || p_tag.substr(0, prefix.length()) != prefix) {
		return false;
	}
	*r_rest = p_tag.substr(prefix.length());
	return true;
}

struct TagSequence {
	const char *tag;
	const char *sequence; // Appended after ESC; null appends the text in `plain`.
	const char *plain;
};

constexpr TagSequence TAG_SEQUENCES[] = {
		{"b", "[1m", nullptr},
		{"/b", "[22m", nullptr},
		{"i", "[3m", nullptr},
		{"/i", "[23m", nullptr},
		{"u", "[4m", nullptr},
		{"/u", "[24m", nullptr},
		{"s", "[9m", nullptr},
		{"/s", "[29m", nullptr},
		{"indent", nullptr, "    "},
		{"/indent", nullptr, ""},
		{"code", "[2m", nullptr},
		{"/code", "[22m", nullptr},
		{"url", nullptr, ""},
		{"/url", nullptr, ""},
		{"center", nullptr, "\n\t\t\t"},
		{"/center", nullptr, ""},
		{"right", nullptr, "\n\t\t\t\t\t\t"},
		{"/right", nullptr, ""},
		{"/color", "[39m", nullptr},
		{"/bgcolor", "[49m", nullptr},
		{"/fgcolor", "[39;49m", nullptr},
};

// The terminal text of one tag; false for a tag that is not recognised.
bool tag_to_ansi(const String &p_tag, String *r_text) {
	for (const TagSequence &entry : TAG_SEQUENCES) {
		if (p_tag == entry.tag) {
			*r_text = entry.sequence ? ansi(entry.sequence) : String(entry.plain);
			return true;
		}
	}
	String name;
	if (tag_has_prefix(p_tag, "color=", &name)) {
		*r_text = color_sequence(name, ColorLayer::FOREGROUND);
		return true;
	}
	if (tag_has_prefix(p_tag, "bgcolor=", &name)) {
		*r_text = color_sequence(name, ColorLayer::BACKGROUND);
		return true;
	}
	if (tag_has_prefix(p_tag, "fgcolor=", &name)) {
		*r_text = color_sequence(name, ColorLayer::BOTH);
		return true;
	}
	return false;
}

// Turns the BBCode tags of the text into ANSI sequences. Unrecognised tags and an
// unclosed bracket are copied as text.
String rich_text_to_ansi(const String &p_text) {
	const int length = p_text.length();
	String output;
	int pos = 0;
	while (pos <= length) {
		int open = p_text.find_char('[', pos);
		if (open < 0) {
			open = length;
		}
		const String plain = p_text.substr(pos, open - pos);
		if (open == length) {
			output += plain;
			break;
		}
		const int close = p_text.find_char(']', open + 1);
		if (close < 0) {
			output += plain + p_text.substr(open);
			break;
		}
		output += plain;
		String sequence;
		if (tag_to_ansi(p_text.substr(open + 1, close - open - 1), &sequence)) {
			output += sequence;
			pos = close + 1;
		} else {
			output += "[";
			pos = open + 1;
		}
	}
	return output;
}

} // namespace

void add_print_handler(PrintHandlerRecord *p_handler) {
	print_handlers.add(p_handler);
}

// A record that is not in the list is reported, after the lock is released.
void remove_print_handler(const PrintHandlerRecord *p_handler) {
	const PrintHandlerRecord *l = print_handlers.remove(p_handler) ? p_handler : nullptr;
	ERR_FAIL_NULL(l);
}

void print_line(const String &p_string) {
	print_plain_line(p_string, false);
}

void print_error(const String &p_string) {
	print_plain_line(p_string, true);
}

void print_line_rich(const String &p_string) {
	if (!print_to_stdout) {
		return;
	}
	const CharString utf8 = (rich_text_to_ansi(p_string) + ansi("[0m")).utf8();
	if (printing_ready && !printing_line) {
		printing_line = true;
		if (OS *os = OS::get_singleton(); os && os->has_logger()) {
			os->print("%s\n", utf8.get_data());
		} else {
			fprintf(stdout, "%s\n", utf8.get_data());
		}
		call_print_handlers(p_string, false, true);
		printing_line = false;
		return;
	}
	if (printing_ready) {
		fputs(REENTRY_NOTICE, stdout);
	}
	fprintf(stdout, "%s\n", utf8.get_data());
}

void print_verbose(const String &p_string) {
	if (is_print_verbose_enabled()) {
		print_line(p_string);
	}
}

bool is_print_verbose_enabled() {
	const OS *os = OS::get_singleton();
	return os && os->is_stdout_verbose();
}

String stringify_variants(const Span<Variant> &p_vars) {
	String result;
	for (uint64_t i = 0; i < p_vars.size(); i++) {
		if (i > 0) {
			result += " ";
		}
		result += p_vars[i].stringify();
	}
	return result;
}
