// Path text helpers of String. They read characters only and never touch the
// file system. '/' separates parts; '\\' is accepted where paths are taken
// apart. A prefix (scheme, share, root or drive) is kept apart from the parts.

#include "core/string/char_utils.h"
#include "core/string/ustring.h"

#include <cstring>

namespace {

// A scheme name before "://" at p_end: at least one ASCII letter or digit.
bool is_path_scheme(const String &p_path, int p_end) {
	if (p_end <= 0) {
		return false;
	}
	for (int i = 0; i < p_end; i++) {
		if (!is_ascii_alphanumeric(p_path[i])) {
			return false;
		}
	}
	return true;
}

// The larger of the last '\\' and the last '/', or -1.
int last_separator(const String &p_path) {
	const int slash = p_path.rfind_char('/');
	const int backslash = p_path.rfind_char('\\');
	return slash > backslash ? slash : backslash;
}

// The length of the prefix simplify_path() keeps apart, and in r_drive_slash
// whether a drive written with '\\' becomes "X:/" (see the drive rule below).
int simplify_prefix_length(const String &p_path, bool *r_drive_slash) {
	*r_drive_slash = false;
	if (p_path.length() >= 3) {
		const int scheme_end = p_path.find_latin1("://");
		if (is_path_scheme(p_path, scheme_end)) {
			return scheme_end + 3;
		}
	}
	if (p_path.begins_with_latin1("//") || p_path.begins_with_latin1("\\\\")) {
		return 2;
	}
	if (p_path.begins_with_latin1("/") || p_path.begins_with_latin1("\\")) {
		return 1;
	}
	int drive = p_path.find_latin1(":/");
	if (drive == -1) {
		drive = p_path.find_latin1(":\\");
	}
	if (drive == -1) {
		return 0;
	}
	const int first_slash = p_path.find_char('/');
	if (first_slash != -1) {
		return drive < first_slash ? drive + 2 : 0;
	}
	// Only backslashes: a drive before the first of them is still a drive, so
	// "C:\\..\\b" keeps "C:" instead of climbing out of it.
	if (drive < p_path.find_char('\\')) {
		*r_drive_slash = true;
		return drive + 2;
	}
	return 0;
}

String with_forward_slashes(const String &p_path) {
	return p_path.replace_char('\\', '/');
}

// Removes "." parts and resolves ".." against the part before it. A leading
// ".." is dropped on absolute paths and kept on relative ones.
Vector<String> resolve_dots(const Vector<String> &p_parts, bool p_absolute) {
	Vector<String> kept;
	for (const String &part : p_parts) {
		if (part == ".") {
			continue;
		}
		if (part == "..") {
			if (kept.is_empty()) {
				if (!p_absolute) {
					kept.push_back(part);
				}
				continue;
			}
			if (kept[kept.size() - 1] != "..") {
				kept.remove_at(kept.size() - 1);
				continue;
			}
		}
		kept.push_back(part);
	}
	return kept;
}

// p_a + "/" + p_b in one allocation.
String join_with_slash(const String &p_a, const String &p_b) {
	const int64_t total = int64_t(p_a.length()) + 1 + p_b.length();
	ERR_FAIL_COND_V_MSG(total > String::MAX_LENGTH, p_a, "Text would exceed the longest length a String can hold.");
	String result;
	ERR_FAIL_COND_V(result.resize(total + 1) != OK, p_a);
	char32_t *dst = result.ptrw();
	memcpy(dst, p_a.ptr(), size_t(p_a.length()) * sizeof(char32_t));
	dst[p_a.length()] = '/';
	memcpy(dst + p_a.length() + 1, p_b.ptr(), size_t(p_b.length()) * sizeof(char32_t));
	dst[total] = 0;
	return result;
}

// The directory p_dst written relative to p_src (both with '/' only), or
// p_dst itself when the two have no common root.
String relative_dir_path(String p_src, String p_dst) {
	const String input = p_dst;
	if (!p_src.ends_with_latin1("/")) {
		p_src += U'/';
	}
	if (!p_dst.ends_with_latin1("/")) {
		p_dst += U'/';
	}
	if (p_src.begins_with_latin1("res://") && p_dst.begins_with_latin1("res://")) {
		p_src = p_src.replace_latin1("res://", "/");
		p_dst = p_dst.replace_latin1("res://", "/");
	} else if (p_src.begins_with_latin1("user://") && p_dst.begins_with_latin1("user://")) {
		p_src = p_src.replace_latin1("user://", "/");
		p_dst = p_dst.replace_latin1("user://", "/");
	} else if (!(p_src.begins_with_latin1("/") && p_dst.begins_with_latin1("/"))) {
		const String root = p_src.get_slicec('/', 0);
		if (root != p_dst.get_slicec('/', 0)) {
			return input;
		}
		p_src = p_src.substr(root.length());
		p_dst = p_dst.substr(root.length());
	}
	// Inner text between the leading and trailing '/'; "/" alone has none.
	const auto inner_parts = [](const String &p_path) {
		return p_path.length() > 2 ? p_path.substr(1, p_path.length() - 2).split("/") : String().split("/");
	};
	const Vector<String> src_parts = inner_parts(p_src);
	const Vector<String> dst_parts = inner_parts(p_dst);
	int64_t common = 0;
	while (common < src_parts.size() && common < dst_parts.size() && src_parts[common] == dst_parts[common]) {
		common++;
	}
	String dir = String("../").repeat(int(src_parts.size() - common));
	for (int64_t i = common; i < dst_parts.size(); i++) {
		dir += dst_parts[i] + "/";
	}
	return dir.is_empty() ? String("./") : dir;
}

} // namespace

bool String::is_absolute_path() const {
	const int count = length();
	if (count >= 2) {
		const char32_t first = ptr()[0];
		return first == '/' || first == '\\' || find_latin1(":/") != -1 || find_latin1(":\\") != -1;
	}
	return count == 1 && (ptr()[0] == '/' || ptr()[0] == '\\');
}

bool String::is_relative_path() const {
	return !is_absolute_path();
}

String String::simplify_path() const {
	bool drive_slash;
	const int prefix_length = simplify_prefix_length(*this, &drive_slash);
	String prefix = left(prefix_length);
	if (drive_slash) {
		prefix = left(prefix_length - 1) + "/";
	}
	// Splitting drops empty parts, which also collapses runs of '/'.
	const Vector<String> parts = with_forward_slashes(substr(prefix_length)).split("/", false);
	const bool absolute = is_absolute_path() && !begins_with_latin1("res://");
	return prefix + String("/").join(resolve_dots(parts, absolute));
}

String String::get_base_dir() const {
	int end = 0;
	const int scheme = find_latin1("://");
	if (scheme != -1) {
		end = scheme + 3;
	}
	if (end == 0) {
		int drive = find_latin1(":/");
		if (drive == -1) {
			drive = find_latin1(":\\");
		}
		end = drive == -1 ? 0 : drive + 2;
	}
	if (end == 0 && has_share_prefix()) {
		int server_end = find_char('/', 2);
		if (server_end == -1) {
			server_end = find_char('\\', 2);
		}
		int share_end = find_char('/', server_end + 1);
		if (share_end == -1) {
			share_end = find_char('\\', server_end + 1);
		}
		if (share_end != -1) {
			end = share_end + 1;
		}
	}
	if (end == 0 && begins_with_latin1("/")) {
		end = 1;
	}
	const String base = left(end);
	const String rest = substr(end);
	const int sep = last_separator(rest);
	return sep == -1 ? base : base + rest.left(sep);
}

String String::get_file() const {
	const int sep = last_separator(*this);
	return sep == -1 ? *this : substr(sep + 1);
}

String String::get_extension() const {
	const int pos = rfind_char('.');
	if (pos == -1 || pos < last_separator(*this)) {
		return String();
	}
	return substr(pos + 1);
}

String String::get_basename() const {
	const int pos = rfind_char('.');
	if (pos == -1 || pos < last_separator(*this)) {
		return *this;
	}
	return left(pos);
}

String String::path_join(const String &p_file) const {
	if (is_empty()) {
		return p_file;
	}
	if (ends_with_latin1("/") || (!p_file.is_empty() && p_file[0] == '/')) {
		return *this + p_file;
	}
	return join_with_slash(*this, p_file);
}

bool String::is_plain_resource_path() const {
	return begins_with_latin1("res://") && find_latin1("::") == -1;
}

String String::relative_file_path(const String &p_target) const {
	const String dst = with_forward_slashes(with_forward_slashes(p_target).get_base_dir());
	const String dir = relative_dir_path(with_forward_slashes(*this), dst);
	return dir == dst ? p_target : dir + p_target.get_file();
}
