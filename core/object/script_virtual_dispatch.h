#pragma once

// The one dispatch rule of the extension script classes (ScriptExtension,
// ScriptLanguageExtension). An operation reaches its overridable virtual
// ("_get_name" for get_name):
//   1. through the script instance attached to the object itself, by name;
//      a call that fails counts as absent, silently;
//   2. else through the implementation the object's extension library gives
//      for the virtual, looked up once per object by name and signature hash
//      and kept in the object's cache slot (core/extension/zvextension_virtual);
//   3. else the caller reports a required virtual once per process and answers
//      its default.
// ScriptVirtualValue<T> says per value type how it is described for the hash
// and how it travels: as a Variant to a script, as a pointer to a slot to a
// library. No lock is taken; slots and once-only flags tolerate racing first
// calls (duplicate look-ups and reports are harmless).
//
// Included only by the sources of classes with overridable virtuals and their tests.

#include "core/extension/zvextension_virtual.h"
#include "core/object/script_instance.h"

#include <tuple>
#include <utility>

// Value-type tags whose description differs from their C++ type's.
struct ScriptVirtualAddress;		 // an opaque address: a number to a script
struct ScriptVirtualProfilingBuffer; // the address of profiling records
struct ScriptVirtualDictionaryArray; // an Array typed to Dictionary
struct ScriptVirtualNameArray;		 // an Array typed to StringName
struct ScriptVirtualNoResult {};

template <typename T>
struct ScriptVirtualValue;

// Shared shape of the plain copy-in, copy-out value types.
template <typename T, Variant::Type V>
struct ScriptVirtualCopiedValue {
	using Ret = T;
	using Param = const T &;
	using Slot = T;
	static PropertyInfo info() { return PropertyInfo(V, ""); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(p_value); }
	static Slot to_slot(Param p_value) { return p_value; }
	static Ret from_variant(const Variant &p_value) { return p_value.operator T(); }
	static Ret from_slot(Slot &p_slot) { return p_slot; }
};

// An integer that travels widened to 64 bits and comes back cut to 32 bits.
template <typename E>
struct ScriptVirtualNarrowInteger {
	using Ret = E;
	using Param = E;
	using Slot = int64_t;
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(int64_t(p_value)); }
	static Slot to_slot(Param p_value) { return int64_t(p_value); }
	static Ret from_variant(const Variant &p_value) { return from_slot_value(int64_t(p_value)); }
	static Ret from_slot(Slot &p_slot) { return from_slot_value(p_slot); }
	static Ret from_slot_value(int64_t p_value) { return Ret(int32_t(uint32_t(uint64_t(p_value)))); }
};

template <>
struct ScriptVirtualValue<void> {
	using Ret = ScriptVirtualNoResult;
	using Slot = ScriptVirtualNoResult;
	static PropertyInfo info() { return PropertyInfo(Variant::NIL, ""); }
	static constexpr int METADATA = 0;
};

template <>
struct ScriptVirtualValue<bool> {
	using Ret = bool;
	using Param = bool;
	using Slot = uint8_t;
	static PropertyInfo info() { return PropertyInfo(Variant::BOOL, ""); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(p_value); }
	static Slot to_slot(Param p_value) { return p_value ? 1 : 0; }
	static Ret from_variant(const Variant &p_value) { return !p_value.is_zero(); }
	static Ret from_slot(Slot &p_slot) { return p_slot != 0; }
};

template <>
struct ScriptVirtualValue<int> : ScriptVirtualNarrowInteger<int> {
	static PropertyInfo info() { return PropertyInfo(Variant::INT, ""); }
	static constexpr int METADATA = 3;
};

// Codes outside the enumeration cannot be held by an Error: they become FAILED.
template <>
struct ScriptVirtualValue<Error> : ScriptVirtualNarrowInteger<int> {
	using Ret = Error;
	using Param = Error;
	static PropertyInfo info();
	static Variant to_variant(Param p_value) { return Variant(int64_t(p_value)); }
	static Slot to_slot(Param p_value) { return int64_t(p_value); }
	static Ret from_variant(const Variant &p_value) { return checked(int64_t(p_value)); }
	static Ret from_slot(Slot &p_slot) { return checked(p_slot); }
	static Error checked(int64_t p_value);
};

// A casing outside the enumeration cannot be held: it becomes the default, snake case.
template <>
struct ScriptVirtualValue<ScriptLanguage::ScriptNameCasing> : ScriptVirtualNarrowInteger<int> {
	using Ret = ScriptLanguage::ScriptNameCasing;
	static PropertyInfo info();
	static Ret from_variant(const Variant &p_value) { return checked(int64_t(p_value)); }
	static Ret from_slot(Slot &p_slot) { return checked(p_slot); }
	static Ret checked(int64_t p_value);
};

template <>
struct ScriptVirtualValue<String> : ScriptVirtualCopiedValue<String, Variant::STRING> {
	static Ret from_variant(const Variant &p_value) { return p_value.stringify(); }
};

template <>
struct ScriptVirtualValue<StringName> : ScriptVirtualCopiedValue<StringName, Variant::STRING_NAME> {};

template <>
struct ScriptVirtualValue<PackedStringArray>
	: ScriptVirtualCopiedValue<PackedStringArray, Variant::PACKED_STRING_ARRAY> {};

template <>
struct ScriptVirtualValue<Array> : ScriptVirtualCopiedValue<Array, Variant::ARRAY> {};

template <>
struct ScriptVirtualValue<Dictionary> : ScriptVirtualCopiedValue<Dictionary, Variant::DICTIONARY> {
	static Ret from_variant(const Variant &p_value) {
		return p_value.get_type() == Variant::DICTIONARY ? p_value.operator Dictionary() : Dictionary();
	}
};

template <>
struct ScriptVirtualValue<Variant> {
	using Ret = Variant;
	using Param = const Variant &;
	using Slot = Variant;
	static PropertyInfo info() {
		return PropertyInfo(Variant::NIL, "", PROPERTY_HINT_NONE, "",
							PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_NIL_IS_VARIANT);
	}
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return p_value; }
	static Slot to_slot(Param p_value) { return p_value; }
	static Ret from_variant(const Variant &p_value) { return p_value; }
	static Ret from_slot(Slot &p_slot) { return p_slot; }
};

// Arrays that the engine expects typed: shared when the typing matches, else
// converted element by element; a refused conversion gives an empty array.
Array script_virtual_typed_array(const Array &p_array, Variant::Type p_type);

template <Variant::Type V>
struct ScriptVirtualTypedArray {
	using Ret = Array;
	using Slot = Array;
	static constexpr int METADATA = 0;
	static Ret from_variant(const Variant &p_value) { return script_virtual_typed_array(p_value, V); }
	static Ret from_slot(Slot &p_slot) { return script_virtual_typed_array(p_slot, V); }
};

template <>
struct ScriptVirtualValue<ScriptVirtualDictionaryArray> : ScriptVirtualTypedArray<Variant::DICTIONARY> {
	static PropertyInfo info() { return PropertyInfo(Variant::ARRAY, "", PROPERTY_HINT_ARRAY_TYPE, "Dictionary"); }
};

template <>
struct ScriptVirtualValue<ScriptVirtualNameArray> : ScriptVirtualTypedArray<Variant::STRING_NAME> {
	static PropertyInfo info() { return PropertyInfo(Variant::ARRAY, "", PROPERTY_HINT_ARRAY_TYPE, "StringName"); }
};

template <>
struct ScriptVirtualValue<Object *> {
	using Param = Object *;
	using Slot = Object *;
	static PropertyInfo info() { return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_NONE, "", 6, "Object"); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(static_cast<const Object *>(p_value)); }
	static Slot to_slot(Param p_value) { return p_value; }
};

template <>
struct ScriptVirtualValue<ScriptLanguage *> {
	using Ret = ScriptLanguage *;
	using Slot = ScriptLanguage *;
	static PropertyInfo info() {
		return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_NONE, "", 6, "ScriptLanguage");
	}
	static constexpr int METADATA = 0;
	static Ret from_variant(const Variant &p_value) {
		return Object::cast_to<ScriptLanguage>(p_value.get_validated_object());
	}
	static Ret from_slot(Slot &p_slot) { return p_slot; }
};

template <>
struct ScriptVirtualValue<Ref<Script>> {
	using Ret = Ref<Script>;
	using Param = const Ref<Script> &;
	using Slot = Object *;
	static PropertyInfo info() { return PropertyInfo(Variant::OBJECT, "", PROPERTY_HINT_RESOURCE_TYPE, "Script"); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(static_cast<const Object *>(p_value.ptr())); }
	static Slot to_slot(Param p_value) { return p_value.ptr(); }
	static Ret from_variant(const Variant &p_value) {
		return Ref<Script>(Object::cast_to<Script>(p_value.get_validated_object()));
	}
	// The library's answer carries one reference for the caller: the result
	// takes its own, then the carried one is released.
	static Ret from_slot(Slot &p_slot);
};

template <>
struct ScriptVirtualValue<ScriptVirtualAddress> {
	using Ret = uint64_t;
	using Param = uint64_t;
	using Slot = uint64_t;
	static PropertyInfo info() { return PropertyInfo(Variant::INT, "", PROPERTY_HINT_INT_IS_POINTER, "void"); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(p_value); }
	static Slot to_slot(Param p_value) { return p_value; }
	static Ret from_variant(const Variant &p_value) { return uint64_t(p_value); }
	static Ret from_slot(Slot &p_slot) { return p_slot; }
};

template <>
struct ScriptVirtualValue<ScriptVirtualProfilingBuffer> {
	using Param = ScriptLanguage::ProfilingInfo *;
	using Slot = ScriptLanguage::ProfilingInfo *;
	static PropertyInfo info() {
		return PropertyInfo(Variant::INT, "", PROPERTY_HINT_INT_IS_POINTER, "ScriptLanguageExtensionProfilingInfo");
	}
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(uint64_t(reinterpret_cast<uintptr_t>(p_value))); }
	static Slot to_slot(Param p_value) { return p_value; }
};

// The address of a value of the type Tag::NAME names: a number to a script,
// the address itself to a library.
template <typename Tag>
struct ScriptVirtualPointer;

template <typename Tag>
struct ScriptVirtualValue<ScriptVirtualPointer<Tag>> {
	using Param = const void *;
	using Slot = const void *;
	static PropertyInfo info() { return PropertyInfo(Variant::INT, "", PROPERTY_HINT_INT_IS_POINTER, Tag::NAME); }
	static constexpr int METADATA = 0;
	static Variant to_variant(Param p_value) { return Variant(uint64_t(reinterpret_cast<uintptr_t>(p_value))); }
	static Slot to_slot(Param p_value) { return p_value; }
};

// The description a library's implementation is found by.
template <typename R, typename... A>
MethodInfo script_virtual_method_info(const StringName &p_name, uint32_t p_flags) {
	MethodInfo info;
	info.name = p_name;
	info.return_value = ScriptVirtualValue<R>::info();
	info.return_value_metadata = ScriptVirtualValue<R>::METADATA;
	info.flags = p_flags;
	info.arguments = Vector<PropertyInfo>{ScriptVirtualValue<A>::info()...};
	info.arguments_metadata = Vector<int>{ScriptVirtualValue<A>::METADATA...};
	return info;
}

// Prints the required-method error unless this operation already did.
void script_virtual_report_missing(const Object *p_object, bool *r_reported, const char *p_function,
								   const StringName &p_virtual);

template <typename R, typename... A>
struct ScriptVirtual {
	using RetValue = ScriptVirtualValue<R>;
	using Ret = typename RetValue::Ret;
	static constexpr bool HAS_RESULT = !std::is_same_v<R, void>;

	// True when a script override or a library implementation answered; then
	// *r_ret (when the virtual has a result) holds the converted answer.
	// The common case (no script attached, the library's implementation already
	// found) costs a few loads and the library's call, inline at the caller;
	// everything else stays out of line, so that this path needs no Variant and
	// no saved registers.
	static bool call(const Object *p_object, const StringName &p_name, uint32_t p_flags, void *&r_slot, Ret *r_ret,
					 typename ScriptVirtualValue<A>::Param... p_args) {
		Object *object = const_cast<Object *>(p_object);
		const ObjectZVExtension *extension = object->_get_extension();
		const uintptr_t slot = reinterpret_cast<uintptr_t>(r_slot);
		// A resolved slot is neither null nor all ones ("not provided").
		if (likely(object->get_script_instance() == nullptr && extension != nullptr && slot + 1 > 1)) {
			call_library(object, extension, p_name, r_slot, r_ret, p_args...);
			return true;
		}
		return call_slow(object, p_name, p_flags, r_slot, r_ret, p_args...);
	}

private:
	static void call_library(Object *p_object, const ObjectZVExtension *p_extension, const StringName &p_name,
							 void *p_slot, Ret *r_ret, typename ScriptVirtualValue<A>::Param... p_args) {
		std::tuple<typename ScriptVirtualValue<A>::Slot...> slots{ScriptVirtualValue<A>::to_slot(p_args)...};
		typename RetValue::Slot result{};
		std::apply(
				[&](auto &...p_slots) {
					const void *pointers[sizeof...(A) + 1] = {&p_slots..., nullptr};
					zvextension_call_resolved_virtual(p_object, p_extension, p_name, p_slot,
													  sizeof...(A) ? pointers : nullptr,
													  HAS_RESULT ? &result : nullptr);
				},
				slots);
		if constexpr (HAS_RESULT) {
			*r_ret = RetValue::from_slot(result);
		}
	}

	// A script override first, then the library's implementation, found once.
	__attribute__((noinline)) static bool call_slow(Object *p_object, const StringName &p_name, uint32_t p_flags,
													void *&r_slot, Ret *r_ret,
													typename ScriptVirtualValue<A>::Param... p_args) {
		if (ScriptInstance *instance = p_object->get_script_instance()) {
			if (call_script(instance, p_name, r_ret, p_args...)) {
				return true;
			}
		}
		const ObjectZVExtension *extension = p_object->_get_extension();
		if (extension == nullptr) {
			return false;
		}
		if (r_slot == nullptr) {
			const uint32_t hash = script_virtual_method_info<R, A...>(p_name, p_flags).get_signature_hash();
			zvextension_resolve_virtual(extension, p_name, hash, r_slot);
		}
		if (reinterpret_cast<uintptr_t>(r_slot) == ~uintptr_t(0)) {
			return false;
		}
		call_library(p_object, extension, p_name, r_slot, r_ret, p_args...);
		return true;
	}

	static bool call_script(ScriptInstance *p_instance, const StringName &p_name, Ret *r_ret,
							typename ScriptVirtualValue<A>::Param... p_args) {
		const Variant arguments[sizeof...(A) + 1] = {ScriptVirtualValue<A>::to_variant(p_args)..., Variant()};
		const Variant *pointers[sizeof...(A) + 1];
		for (size_t i = 0; i < sizeof...(A); i++) {
			pointers[i] = &arguments[i];
		}
		Callable::CallError error;
		const Variant result = p_instance->callp(p_name, sizeof...(A) ? pointers : nullptr, int(sizeof...(A)), error);
		if (error.error != Callable::CallError::CALL_OK) {
			return false;
		}
		if constexpr (HAS_RESULT) {
			*r_ret = RetValue::from_variant(result);
		}
		return true;
	}
};

// Table helpers shared by the two extension classes. A table row is
// KIND(name, constness, required, result type, default result, argument types...):
// constness C or NC, required REQ or OPT. The KINDs a table uses: PLAIN (the
// operation is generated: the virtual's answer or the default), PLAIN_VOID
// (likewise without a result) and CUSTOM (only the dispatch is generated; the
// operation converts what comes back by hand).
#define SVX_COUNT(...) SVX_COUNT_(__VA_OPT__(__VA_ARGS__, ) 6, 5, 4, 3, 2, 1, 0)
#define SVX_COUNT_(m_a, m_b, m_c, m_d, m_e, m_f, m_n, ...) m_n
#define SVX_CAT(m_a, m_b) SVX_CAT_(m_a, m_b)
#define SVX_CAT_(m_a, m_b) m_a##m_b
#define SVX_P(m_type) ScriptVirtualValue<m_type>::Param
#define SVX_R(m_type) ScriptVirtualValue<m_type>::Ret

// Parameter declarations p0.. of the argument types, and the names themselves.
#define SVX_DECL(...) SVX_CAT(SVX_DECL_, SVX_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define SVX_DECL_0()
#define SVX_DECL_1(m_a) SVX_P(m_a) p0
#define SVX_DECL_2(m_a, m_b) SVX_DECL_1(m_a), SVX_P(m_b) p1
#define SVX_DECL_3(m_a, m_b, m_c) SVX_DECL_2(m_a, m_b), SVX_P(m_c) p2
#define SVX_DECL_4(m_a, m_b, m_c, m_d) SVX_DECL_3(m_a, m_b, m_c), SVX_P(m_d) p3
#define SVX_DECL_5(m_a, m_b, m_c, m_d, m_e) SVX_DECL_4(m_a, m_b, m_c, m_d), SVX_P(m_e) p4
#define SVX_DECL_6(m_a, m_b, m_c, m_d, m_e, m_f) SVX_DECL_5(m_a, m_b, m_c, m_d, m_e), SVX_P(m_f) p5
#define SVX_NAMES(...) SVX_CAT(SVX_NAMES_, SVX_COUNT(__VA_ARGS__))
#define SVX_NAMES_0
#define SVX_NAMES_1 p0
#define SVX_NAMES_2 p0, p1
#define SVX_NAMES_3 p0, p1, p2
#define SVX_NAMES_4 p0, p1, p2, p3
#define SVX_NAMES_5 p0, p1, p2, p3, p4
#define SVX_NAMES_6 p0, p1, p2, p3, p4, p5

#define SVX_QUAL_C const
#define SVX_QUAL_NC
#define SVX_FLAGS_C METHOD_FLAG_CONST
#define SVX_FLAGS_NC 0
#define SVX_FLAGS_REQ METHOD_FLAG_VIRTUAL_REQUIRED
#define SVX_FLAGS_OPT 0
#define SVX_IS_REQUIRED_REQ true
#define SVX_IS_REQUIRED_OPT false

// The dispatch member of one virtual: `_zvvirtual__<name>_call`.
#define SVX_DECLARE_CALL(m_name, m_qual, m_req, m_ret, m_default, ...)                                                 \
	bool _zvvirtual__##m_name##_call(SVX_R(m_ret) * r_ret __VA_OPT__(, SVX_DECL(__VA_ARGS__))) const;

#define SVX_DEFINE_CALL(m_class, m_name, m_qual, m_req, m_ret, m_default, ...)                                         \
	bool m_class::_zvvirtual__##m_name##_call(SVX_R(m_ret) * r_ret __VA_OPT__(, SVX_DECL(__VA_ARGS__))) const {        \
		static const StringName virtual_name("_" #m_name, true);                                                       \
		if (ScriptVirtual<m_ret __VA_OPT__(, ) __VA_ARGS__>::call(                                                     \
					this, virtual_name, METHOD_FLAG_VIRTUAL | SVX_FLAGS_##m_qual | SVX_FLAGS_##m_req,                  \
					virtual_slots[SLOT_##m_name], r_ret __VA_OPT__(, SVX_NAMES(__VA_ARGS__)))) {                       \
			return true;                                                                                               \
		}                                                                                                              \
		if (SVX_IS_REQUIRED_##m_req) {                                                                                 \
			static bool reported = false;                                                                              \
			script_virtual_report_missing(this, &reported, #m_class "::_zvvirtual__" #m_name "_call", virtual_name);   \
		}                                                                                                              \
		return false;                                                                                                  \
	}

#define SVX_SLOT(m_name, ...) SLOT_##m_name,

// Declarations and definitions of the generated operations.
#define SVX_DECLARE_PLAIN(m_name, m_qual, m_req, m_ret, m_default, ...)                                                \
	SVX_R(m_ret) m_name(SVX_DECL(__VA_ARGS__)) SVX_QUAL_##m_qual override;
#define SVX_DECLARE_PLAIN_VOID(m_name, m_qual, m_req, m_ret, m_default, ...)                                           \
	void m_name(SVX_DECL(__VA_ARGS__)) SVX_QUAL_##m_qual override;
#define SVX_DEFINE_PLAIN(m_class, m_name, m_qual, m_req, m_ret, m_default, ...)                                        \
	SVX_R(m_ret) m_class::m_name(SVX_DECL(__VA_ARGS__)) SVX_QUAL_##m_qual {                                            \
		SVX_R(m_ret) result = m_default;                                                                               \
		_zvvirtual__##m_name##_call(&result __VA_OPT__(, SVX_NAMES(__VA_ARGS__)));                                     \
		return result;                                                                                                 \
	}
#define SVX_DEFINE_PLAIN_VOID(m_class, m_name, m_qual, m_req, m_ret, m_default, ...)                                   \
	void m_class::m_name(SVX_DECL(__VA_ARGS__)) SVX_QUAL_##m_qual {                                                    \
		_zvvirtual__##m_name##_call(nullptr __VA_OPT__(, SVX_NAMES(__VA_ARGS__)));                                     \
	}
#define SVX_NOTHING(...)
