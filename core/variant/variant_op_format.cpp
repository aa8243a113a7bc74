// The string formatting family: `%` with a String or StringName format text on
// the left and any value on the right gives a new String from String::sprintf.
//
// Only an Array on the right spreads into several arguments, read in place;
// every other right operand is exactly one argument, nil included. A format
// that does not fit its arguments fails by form: the plain form gives the
// failure text with validity false, the validated form keeps the format text
// and prints an error, the pointer form gives the failure text silently.

#include "core/object/object.h"
#include "core/variant/variant_op_internal.h"
#include "core/variant/variant_type_list.h"

namespace {

// The format text: a String is read in place, a StringName gives its text.
const String &format_text(const String &p_text) {
	return p_text;
}

String format_text(const StringName &p_name) {
	return String(p_name);
}

// The argument list made from a right operand of type R. A single argument that
// must be built lives in r_storage, which outlives the formatting.
template <typename R>
struct FormatArguments {
	static Span<Variant> of(const Variant &p_right, Variant &) { return Span<Variant>(&p_right, 1); }
	static Span<Variant> of_raw(const void *p_right, Variant &r_storage) {
		r_storage = Variant(*static_cast<const R *>(p_right));
		return Span<Variant>(&r_storage, 1);
	}
};

// Nil is one nil argument, not an empty list.
template <>
struct FormatArguments<void> {
	static Span<Variant> of(const Variant &, Variant &r_storage) { return Span<Variant>(&r_storage, 1); }
	static Span<Variant> of_raw(const void *, Variant &r_storage) { return Span<Variant>(&r_storage, 1); }
};

template <>
struct FormatArguments<Array> {
	static Span<Variant> elements(const Array &p_array) {
		return Span<Variant>(p_array.begin(), uint64_t(p_array.size()));
	}
	static Span<Variant> of(const Variant &p_right, Variant &) { return elements(operand_value<Array>(p_right)); }
	static Span<Variant> of_raw(const void *p_right, Variant &) {
		return elements(*static_cast<const Array *>(p_right));
	}
};

// A freed object or a null reference is formatted as a null object.
template <>
struct FormatArguments<Object> {
	static Span<Variant> of(const Variant &p_right, Variant &r_storage) {
		r_storage = Variant(static_cast<const Object *>(p_right.get_validated_object()));
		return Span<Variant>(&r_storage, 1);
	}
	static Span<Variant> of_raw(const void *p_right, Variant &r_storage) {
		const Object *object = p_right == nullptr ? nullptr : *static_cast<Object *const *>(p_right);
		r_storage = Variant(object);
		return Span<Variant>(&r_storage, 1);
	}
};

template <typename L, typename R>
struct OperatorEvaluatorStringFormat {
	using Result = String;
	using Arguments = FormatArguments<R>;

	static void evaluate(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
		Variant storage;
		const String output = format_text(operand_value<L>(p_a)).sprintf(Arguments::of(p_b, storage), &r_valid);
		r_valid = !r_valid;
		write_result(&r_ret, output);
	}
	static void validated_evaluate(const Variant *p_a, const Variant *p_b, Variant *r_ret) {
		Variant storage;
		bool failed = false;
		const String &text = format_text(operand_value<L>(*p_a));
		const String output = text.sprintf(Arguments::of(*p_b, storage), &failed);
		if (failed) {
			write_result(r_ret, text);
			ERR_FAIL_MSG(vformat("String formatting error: %s.", output));
		}
		write_result(r_ret, output);
	}
	static void ptr_evaluate(const void *p_a, const void *p_b, void *r_ret) {
		Variant storage;
		*static_cast<String *>(r_ret) =
				format_text(*static_cast<const L *>(p_a)).sprintf(Arguments::of_raw(p_b, storage), nullptr);
	}
};

template <typename R>
void register_format_right(Variant::Type p_b) {
	register_op<OperatorEvaluatorStringFormat<String, R>>(Variant::OP_MODULE, Variant::STRING, p_b);
	register_op<OperatorEvaluatorStringFormat<StringName, R>>(Variant::OP_MODULE, Variant::STRING_NAME, p_b);
}

#define ZV_REGISTER_FORMAT(m_type, m_cpp) register_format_right<m_cpp>(Variant::m_type);

} // namespace

void register_string_format_operators() {
	register_format_right<void>(Variant::NIL);
	register_format_right<Object>(Variant::OBJECT);
	ZV_VALUE_TYPES(ZV_REGISTER_FORMAT)
}
