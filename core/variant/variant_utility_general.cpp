#include "core/variant/variant_utility.h"

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_parser.h"
#include "core/variant/variant_writer.h"

#include <iterator>

// Type names, text and binary-free conversions, object identity and printing.

namespace variant_utility_general_local {

// One text per Error code, in code order.
const char *const ERROR_NAMES[] = {
		"OK",
		"Failed",
		"Unavailable",
		"Unconfigured",
		"Unauthorized",
		"Parameter out of range",
		"Out of memory",
		"File not found",
		"File: Bad drive",
		"File: Bad path",
		"File: Permission denied",
		"File already in use",
		"Can't open file",
		"Can't write file",
		"Can't read file",
		"File unrecognized",
		"File corrupt",
		"Missing dependencies for file",
		"End of file",
		"Can't open",
		"Can't create",
		"Query failed",
		"Already in use",
		"Locked",
		"Timeout",
		"Can't connect",
		"Can't resolve",
		"Connection error",
		"Can't acquire resource",
		"Can't fork",
		"Invalid data",
		"Invalid parameter",
		"Already exists",
		"Does not exist",
		"Can't read database",
		"Can't write database",
		"Compilation failed",
		"Method not found",
		"Link failed",
		"Script failed",
		"Cyclic link detected",
		"Invalid declaration",
		"Duplicate symbol",
		"Parse error",
		"Busy",
		"Skip",
		"Help",
		"Bug",
		"Printer on fire",
};

// The arguments' text forms joined by p_separator (none when 0).
String join_texts(const Variant **p_args, int p_argcount, char32_t p_separator) {
	String text;
	for (int i = 0; i < p_argcount; i++) {
		if (i > 0 && p_separator != 0) {
			text += p_separator;
		}
		text += p_args[i]->stringify();
	}
	return text;
}

} // namespace variant_utility_general_local

using variant_utility_general_local::join_texts;

// A reference-counted target is recorded only while a strong reference can still
// be taken on it; the temporary reference is dropped again at once.
Variant VariantUtilityFunctions::weakref(const Variant &p_obj, Callable::CallError &r_error) {
	if (p_obj.get_type() != Variant::OBJECT && p_obj.get_type() != Variant::NIL) {
		r_error.error = Callable::CallError::CALL_ERROR_CANNOT_CONVERT_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::OBJECT;
		return Variant();
	}
	Ref<WeakRef> wref;
	wref.instantiate();
	Object *object = p_obj.get_validated_object();
	RefCounted *counted = Object::cast_to<RefCounted>(object);
	if (counted) {
		if (counted->reference()) {
			wref->set_obj(counted);
			ref_counted_release(counted);
		}
	} else if (object) {
		wref->set_obj(object);
	}
	return Variant(wref.ptr());
}

int64_t VariantUtilityFunctions::type_of(const Variant &p_variable) {
	return p_variable.get_type();
}

String VariantUtilityFunctions::type_string(int64_t p_type) {
	const int type = int(uint32_t(uint64_t(p_type)));
	ERR_FAIL_INDEX_V_MSG(type, Variant::VARIANT_MAX, "<invalid type>",
						 "Invalid type argument to type_string(), use the TYPE_* constants.");
	return Variant::get_type_name(Variant::Type(type));
}

String VariantUtilityFunctions::error_string(int64_t p_error) {
	const uint32_t code = uint32_t(uint64_t(p_error));
	if (code >= std::size(variant_utility_general_local::ERROR_NAMES)) {
		return "(invalid error code)";
	}
	return variant_utility_general_local::ERROR_NAMES[code];
}

void VariantUtilityFunctions::str(Variant &r_ret, const Variant **p_args, int p_argcount,
								  Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
	}
	r_ret = join_texts(p_args, p_argcount, 0);
}

void VariantUtilityFunctions::print(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	print_line(join_texts(p_args, p_argcount, 0));
}

void VariantUtilityFunctions::print_rich(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	print_line_rich(join_texts(p_args, p_argcount, 0));
}

void VariantUtilityFunctions::printerr(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	print_error(join_texts(p_args, p_argcount, 0));
}

void VariantUtilityFunctions::printt(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	print_line(join_texts(p_args, p_argcount, '\t'));
}

void VariantUtilityFunctions::prints(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	print_line(join_texts(p_args, p_argcount, ' '));
}

void VariantUtilityFunctions::printraw(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	OS *os = OS::get_singleton();
	if (os) {
		os->print("%s", join_texts(p_args, p_argcount, 0).utf8().get_data());
	}
}

void VariantUtilityFunctions::print_verbose(Variant &, const Variant **p_args, int p_argcount, Callable::CallError &) {
	const OS *os = OS::get_singleton();
	if (os && os->is_stdout_verbose()) {
		print_line(join_texts(p_args, p_argcount, 0));
	}
}

void VariantUtilityFunctions::push_error(Variant &, const Variant **p_args, int p_argcount,
										 Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
	}
	ERR_PRINT(join_texts(p_args, p_argcount, 0));
}

void VariantUtilityFunctions::push_warning(Variant &, const Variant **p_args, int p_argcount,
										   Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 1;
	}
	WARN_PRINT(join_texts(p_args, p_argcount, 0));
}

String VariantUtilityFunctions::var_to_str(const Variant &p_var) {
	String text;
	VariantWriter::write_to_text(p_var, text);
	return text;
}

Variant VariantUtilityFunctions::str_to_var(const String &p_var) {
	VariantParser::StreamString stream;
	stream.s = p_var;
	VariantParser::Token token;
	int line = 0;
	String error_text;
	if (VariantParser::get_token(&stream, token, line, error_text) != OK || token.type == VariantParser::TOKEN_EOF) {
		return Variant();
	}
	Variant value;
	VariantParser::value_from_token(token, value, &stream, line, error_text);
	return value;
}

int64_t VariantUtilityFunctions::hash(const Variant &p_arr) {
	return int64_t(p_arr.recursive_hash(0));
}

Object *VariantUtilityFunctions::instance_from_id(int64_t p_id) {
	return ObjectDB::get_instance(ObjectID(uint64_t(p_id)));
}

bool VariantUtilityFunctions::is_instance_id_valid(int64_t p_id) {
	return ObjectDB::get_instance(ObjectID(uint64_t(p_id))) != nullptr;
}

bool VariantUtilityFunctions::is_instance_valid(const Variant &p_instance) {
	return p_instance.get_type() == Variant::OBJECT && p_instance.get_validated_object() != nullptr;
}

RID VariantUtilityFunctions::rid_from_int64(uint64_t p_base) {
	return RID::from_uint64(p_base);
}

// Shared values (objects, containers) are the same only as one instance; other
// values when equal, NaN included.
bool VariantUtilityFunctions::is_same(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() != p_b.get_type()) {
		return false;
	}
	switch (p_a.get_type()) {
		case Variant::OBJECT:
			return VariantInternal::get_object(p_a).id == VariantInternal::get_object(p_b).id;
		case Variant::DICTIONARY:
			return Dictionary(p_a).is_same_instance(Dictionary(p_b));
		case Variant::ARRAY:
			return Array(p_a).is_same_instance(Array(p_b));
		default:
			if (p_a.get_type() >= Variant::PACKED_BYTE_ARRAY) {
				return VariantInternal::get_packed_holder(p_a) == VariantInternal::get_packed_holder(p_b);
			}
			return p_a.hash_compare(p_b, 0, true);
	}
}
