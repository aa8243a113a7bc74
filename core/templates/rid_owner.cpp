#include "core/templates/rid_owner.h"

#include "core/string/print_string.h"
#include "core/string/ustring.h"

#include <cstring>

AtomicCounter<uint64_t> RID_AllocBase::base_id;

void RID_AllocBase::_report_element_limit(const char *p_function, const char *p_file, int p_line,
										  const char *p_description) {
	const String message = p_description
								   ? "Element limit for RID of type '" + String::from_utf8(p_description) + "' reached."
								   : String("Element limit reached.");
	err_print_error_with_message(p_function, p_file, p_line, "Method/function failed. Returning: RID()", message);
}

void RID_AllocBase::_report_leaks(uint32_t p_count, const char *p_description) {
	print_error("ERROR: " + itos(p_count) + " RID allocations of type '" + String::from_utf8(p_description) +
				"' were leaked at exit.");
}

const char *RID_AllocBase::_extract_type_name(const char *p_signature, char *r_buffer, size_t p_buffer_size) {
	static constexpr char KEY[] = "T = ";
	const char *start = strstr(p_signature, KEY);
	if (!start || p_buffer_size == 0) {
		return "unknown";
	}
	start += sizeof(KEY) - 1;
	// One compiler ends the parameter with "; ", another lists the next one after ", ".
	size_t length = strcspn(start, ";]");
	const char *next_parameter = strstr(start, ", THREAD_SAFE = ");
	if (next_parameter && size_t(next_parameter - start) < length) {
		length = size_t(next_parameter - start);
	}
	if (length >= p_buffer_size) {
		length = p_buffer_size - 1;
	}
	memcpy(r_buffer, start, length);
	r_buffer[length] = '\0';
	return r_buffer;
}
