#pragma once

#include "core/error/error_macros.h"
#include "core/math/aabb.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/projection.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3i.h"
#include "core/math/vector4i.h"
#include "core/object/object_id.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/rid.h"
#include "core/templates/safe_refcount.h"
#include "core/templates/span.h"
#include "core/templates/vector.h"
#include "core/variant/callable.h"

class Array;
class Dictionary;
class Object;
struct MethodInfo;
struct PropertyInfo;
template <typename T>
class List;

// How a deep duplication treats resources held in the container.
enum DeepDuplicateMode {
	DEEP_DUPLICATE_NONE,
	DEEP_DUPLICATE_INTERNAL,
	DEEP_DUPLICATE_ALL,
};

typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
typedef Vector<String> PackedStringArray;
typedef Vector<Vector2> PackedVector2Array;
typedef Vector<Vector3> PackedVector3Array;
typedef Vector<Color> PackedColorArray;
typedef Vector<Vector4> PackedVector4Array;

// The engine's tagged value: a 32-bit type tag followed by a 16-byte payload.
//
// Sixteen types live inline. Transform2D and AABB, Basis and Transform3D, and
// Projection live in blocks of three fixed-size pools; a Variant owns its block.
// Strings, names, paths, callables, signals, dictionaries and arrays keep their
// own shared handle in the payload; packed arrays point to a shared, counted
// holder, so copies of a packed Variant are one array. An object is held by its
// ObjectID and address: a reference-counted object is kept alive, any other is
// validated through the object database whenever it matters.
//
// Conversions out of a Variant never fail: a source without a rule gives the
// target's zero, empty or identity value.
//
// A single Variant is not synchronised. Variants that share a payload may live on
// different threads: every shared count is atomic and is only raised by a
// conditional increment that refuses a count of 0.
class Variant {
public:
	// The numbers are part of every stored and transmitted value: never reorder.
	// A fixed underlying type: a number from outside may hold any int, and checks on it are defined.
	enum Type : int {
		NIL,
		BOOL,
		INT,
		FLOAT,
		STRING,
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		VECTOR4,
		VECTOR4I,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		PROJECTION,
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		PACKED_VECTOR4_ARRAY,
		VARIANT_MAX
	};

	// Nesting limit of walks over values that may hold themselves (the binary encoding).
	static constexpr int MAX_RECURSION_DEPTH = 1024;

	// An object reference. For a reference-counted object (id bit 63) it owns one
	// reference; otherwise the address may dangle and only the id is meaningful.
	struct ObjData {
		ObjectID id;
		Object *obj = nullptr;

		// Copies another reference, taking a reference on a reference-counted object.
		void ref(const ObjData &p_from);
		// References an object given by address (null for none).
		void ref_pointer(Object *p_object);
		// Drops the reference; the last one deletes a reference-counted object.
		void unref();
	};

	// Shared holder of a packed array; copies of a packed Variant share one holder,
	// so they denote the same array object.
	struct PackedArrayRefBase {
		AtomicRefCount refcount;
		virtual ~PackedArrayRefBase() {}
	};

	template <typename T>
	struct PackedArrayRef : PackedArrayRefBase {
		Vector<T> array;
	};

private:
	Type type = NIL;

	// Every constructor starts from a zero-filled payload.
	union {
		alignas(8) uint8_t _mem[16];
		bool _bool;
		int64_t _int;
		double _float;
		PackedArrayRefBase *packed_array;
	} _data{};

	// Types whose payload owns something that must be released.
	static constexpr bool NEEDS_DEINIT[VARIANT_MAX] = {
			false, false, false, false, true,  false, false, false, false, false, // NIL ... VECTOR3
			false, true,  false, false, false, false, true,	 true,	true,  true,  // VECTOR3I ... PROJECTION
			false, true,  true,	 false, true,  true,  true,	 true,	true,  true,  // COLOR ... PACKED_BYTE_ARRAY
			true,  true,  true,	 true,	true,  true,  true,	 true,	true, // PACKED_INT32_ARRAY ... PACKED_VECTOR4_ARRAY
	};

	template <typename T>
	T *_payload() {
		return reinterpret_cast<T *>(_data._mem);
	}
	template <typename T>
	const T *_payload() const {
		return reinterpret_cast<const T *>(_data._mem);
	}
	ObjData &_get_obj() { return *_payload<ObjData>(); }
	const ObjData &_get_obj() const { return *_payload<ObjData>(); }

	template <typename T>
	void _init_packed(Type p_type, const Vector<T> &p_array);
	template <typename T>
	const Vector<T> &_packed() const {
		return static_cast<const PackedArrayRef<T> *>(_data.packed_array)->array;
	}
	template <typename T>
	void _init_inline(Type p_type, const T &p_value);
	// Copies a value too large for the payload into a new block of its pool.
	template <typename T>
	void _init_boxed(Type p_type, const T &p_value);
	// Makes this NIL Variant a copy of p_variant.
	void _copy_from(const Variant &p_variant);
	void _reference_packed(const Variant &p_variant);
	void _assign_packed(const Variant &p_variant);
	void _assign_same_type(const Variant &p_variant);
	void _init_int(int64_t p_int);
	void _init_float(double p_float);
	void _init_object(Object *p_object);
	// Releases the payload by type; the tag is left for the caller to reset.
	void _clear_internal();

	friend struct VariantInternal;

public:
	static bool needs_deinit(Type p_type) { return NEEDS_DEINIT[p_type]; }
	// Types whose copies denote one object: OBJECT, DICTIONARY, ARRAY and the packed arrays.
	static bool type_shares_payload(Type p_type);

	Type get_type() const { return type; }
	bool shares_payload() const { return type_shares_payload(type); }
	// The script name of a type; empty outside 0-38.
	static String get_type_name(Type p_type);
	// The type whose script name is exactly p_name, or VARIANT_MAX.
	static Type get_type_by_name(const String &p_name);
	// Whether a value of p_from may be converted to p_to (scripts' loose rules).
	static bool can_convert(Type p_from, Type p_to);
	// The same for typed containers, which accept fewer sources.
	static bool can_convert_strict(Type p_from, Type p_to);

	// Makes this Variant a copy of p_variant, releasing what it held first.
	void reference(const Variant &p_variant);
	// Takes p_variant's tag and payload as they are and leaves it NIL; no count changes.
	void move_assign(Variant &p_variant);
	void clear() {
		if (needs_deinit(type)) {
			_clear_internal();
		}
		type = NIL;
	}
	// Turns the value into its type's default, keeping the type.
	void reset_to_zero();

	// Whether the value is its type's zero: 0, empty, identity or opaque black.
	bool is_zero() const;
	// A copy for a duplicated container: with p_deep, nested arrays and dictionaries
	// are duplicated at p_recursion_count; packed arrays get a holder of their own;
	// resources are copied unless p_mode is none below the top; other objects shared.
	Variant recursive_duplicate(bool p_deep, DeepDuplicateMode p_mode, int p_recursion_count) const;

	// The stored address for OBJECT, unvalidated; null for other types.
	operator Object *() const;
	// The object while its id still names a live object, else null.
	Object *get_validated_object() const;
	// As get_validated_object; r_previously_freed tells an OBJECT whose object is gone.
	Object *get_validated_object_with_freed_flag(bool &r_previously_freed) const;

	uint32_t hash() const { return recursive_hash(0); }
	uint32_t recursive_hash(int p_recursion_count) const;
	// Whether both values are the same key of a hash table. With p_semantic_comparison
	// two FLOAT NaN values are one key.
	bool hash_compare(const Variant &p_variant, int p_recursion_count = 0, bool p_semantic_comparison = true) const;
	// The general ordering: by type number first, then by value where the type orders.
	bool operator<(const Variant &p_variant) const;

	String stringify(int p_recursion_count = 0) const;
	// A value's text as written inside a container: strings, names and paths quoted.
	static String stringify_element(const Variant &p_variant, int p_recursion_count);
	// "'" base "::" method "': " and the explanation of a failed call.
	static String get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs,
									  int p_argcount, const Callable::CallError &p_error);
	// The same for a failed call of a callable, with its bound and unbound arguments.
	static String get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount,
										  const Callable::CallError &p_error);

	// Constructors: an ordered list per type; a (type, index) pair is part of the
	// API that scripts and extensions keep. Filled once at start-up, read-only after.
	// Validated forms take arguments of exactly the registered types; pointer forms
	// build into raw storage from plain values (bool one byte, int int64, float double).
	typedef void (*ValidatedConstructor)(Variant *r_base, const Variant **p_args);
	typedef void (*PTRConstructor)(void *p_base, const void **p_args);
	static int get_constructor_count(Type p_type);
	static ValidatedConstructor get_validated_constructor(Type p_type, int p_constructor);
	static PTRConstructor get_ptr_constructor(Type p_type, int p_constructor);
	static int get_constructor_argument_count(Type p_type, int p_constructor);
	static Type get_constructor_argument_type(Type p_type, int p_constructor, int p_argument);
	static String get_constructor_argument_name(Type p_type, int p_constructor, int p_argument);
	// Runs the first constructor of p_type whose arguments accept p_args by strict
	// conversion; none gives CALL_ERROR_METHOD_NOT_FOUND with r_base untouched.
	// r_base must not be one of the arguments.
	static void construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount,
						  Callable::CallError &r_error);
	static void get_constructor_list(Type p_type, List<MethodInfo> *r_list);
	static void register_constructors();

	// Built-in methods of the value types, looked up by type and name. The tables
	// are filled once at start-up and read without locks afterwards.
	typedef void (*ValidatedBuiltInMethod)(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret);
	typedef void (*PTRBuiltInMethod)(void *p_base, const void **p_args, void *r_ret, int p_argcount);
	static bool has_builtin_method(Type p_type, const StringName &p_method);
	static ValidatedBuiltInMethod get_validated_builtin_method(Type p_type, const StringName &p_method);
	// The pointer form of the method whose signature hash is p_hash (low 32 bits),
	// current or older; null without one.
	static PTRBuiltInMethod get_ptr_builtin_method_with_compatibility(Type p_type, const StringName &p_method,
																	  uint64_t p_hash);
	static MethodInfo get_builtin_method_info(Type p_type, const StringName &p_method);
	static int get_builtin_method_argument_count(Type p_type, const StringName &p_method);
	static Type get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument);
	static Type get_builtin_method_return_type(Type p_type, const StringName &p_method);
	static bool is_builtin_method_vararg(Type p_type, const StringName &p_method);
	static bool is_builtin_method_const(Type p_type, const StringName &p_method);
	// The signature hash of a built-in method; reported and 0 without one.
	static uint32_t get_builtin_method_hash(Type p_type, const StringName &p_method);
	// The methods of this value: an object's own list, else its type's built-in
	// methods in registration order.
	void get_method_list(List<MethodInfo> *p_list) const;
	// Calls a method of this value by name: an object's own method (a freed object
	// gives CALL_ERROR_INSTANCE_IS_NULL), else a built-in method (none gives
	// CALL_ERROR_METHOD_NOT_FOUND). r_ret is untouched on those errors.
	void callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret,
			   Callable::CallError &r_error);
	static void call_static_method(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount,
								   Variant &r_ret, Callable::CallError &r_error);
	// Constants and enumerations of the built-in types. An absent constant gives
	// INT -1, so callers that must tell it from a -1 ask has_constant first.
	static bool has_constant(Type p_type, const StringName &p_value);
	static Variant get_constant_value(Type p_type, const StringName &p_value);
	static bool has_enum(Type p_type, const StringName &p_enum_name);
	// -1 when the enum or the constant is absent.
	static int get_enum_value(Type p_type, const StringName &p_enum_name, const StringName &p_enumeration);
	static StringName get_enum_for_enumeration(Type p_type, const StringName &p_enumeration);
	// Appends the constants of every enum of the type, enum by enum.
	static void get_enumerations_for_enum(Type p_type, const StringName &p_enum_name, List<StringName> *p_enumerations);
	static void register_builtin_methods();
	static void unregister_builtin_methods();

	// Global utility functions (sin, str, print, ...), looked up by name in one
	// table filled at start-up and read without locks afterwards. Queries of an
	// unregistered name answer false, 0, NIL or null silently.
	enum UtilityFunctionCategory {
		UTILITY_CATEGORY_MATH,
		UTILITY_CATEGORY_RANDOM,
		UTILITY_CATEGORY_GENERAL,
	};
	typedef void (*ValidatedUtilityFunction)(Variant *r_ret, const Variant **p_args, int p_argcount);
	typedef void (*PTRUtilityFunction)(void *r_ret, const void **p_args, int p_argcount);
	// Calls by name; an unknown name or a wrong count for a fixed argument list
	// sets the call error and runs nothing, leaving r_ret untouched.
	static void call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount,
									  Callable::CallError &r_error);
	static bool has_utility_function(const StringName &p_name);
	static UtilityFunctionCategory get_utility_function_category(const StringName &p_name);
	static int get_utility_function_argument_count(const StringName &p_name);
	static Type get_utility_function_argument_type(const StringName &p_name, int p_arg);
	static bool has_utility_function_return_value(const StringName &p_name);
	static Type get_utility_function_return_type(const StringName &p_name);
	static bool is_utility_function_vararg(const StringName &p_name);
	static ValidatedUtilityFunction get_validated_utility_function(const StringName &p_name);
	static PTRUtilityFunction get_ptr_utility_function(const StringName &p_name);
	static MethodInfo get_utility_function_info(const StringName &p_name);
	// The signature hash extensions look functions up by; reported and 0 for an unknown name.
	static uint32_t get_utility_function_hash(const StringName &p_name);
	// Members of the value types (x, position, r8 ...), filled once at start-up.
	// Validated forms take a value of exactly the member type and write into a
	// result already holding it; pointer forms work on plain values (int members
	// as int64, float members as double).
	typedef void (*ValidatedSetter)(Variant *p_base, const Variant *p_value);
	typedef void (*ValidatedGetter)(const Variant *p_base, Variant *r_value);
	typedef void (*PTRSetter)(void *p_base, const void *p_value);
	typedef void (*PTRGetter)(const void *p_base, void *r_value);
	static bool has_member(Type p_type, const StringName &p_member);
	// NIL without such a member; VARIANT_MAX for a type out of range.
	static Type get_member_type(Type p_type, const StringName &p_member);
	static void get_member_list(Type p_type, List<StringName> *r_members);
	static ValidatedSetter get_member_validated_setter(Type p_type, const StringName &p_member);
	static ValidatedGetter get_member_validated_getter(Type p_type, const StringName &p_member);
	static PTRSetter get_member_ptr_setter(Type p_type, const StringName &p_member);
	static PTRGetter get_member_ptr_getter(Type p_type, const StringName &p_member);
	static void register_member_setters_getters();
	static void unregister_member_setters_getters();
	// By name: a member, an object's property, a dictionary entry under the name
	// as a StringName key, or (reading only) a built-in method as a Callable.
	void set_named(const StringName &p_member, const Variant &p_value, bool &r_valid);
	Variant get_named(const StringName &p_member, bool &r_valid) const;

	// Elements by integer position: characters, components, columns, container
	// elements and int keys of a Dictionary. Fixed-size types take 0 to count - 1;
	// sequences count a negative index from the end once. r_oob tells an index out
	// of range (or a read-only Array); r_valid a refused value or type.
	typedef void (*ValidatedIndexedSetter)(Variant *p_base, int64_t p_index, const Variant *p_value, bool *r_oob);
	typedef void (*ValidatedIndexedGetter)(const Variant *p_base, int64_t p_index, Variant *r_value, bool *r_oob);
	typedef void (*PTRIndexedSetter)(void *p_base, int64_t p_index, const void *p_value);
	typedef void (*PTRIndexedGetter)(const void *p_base, int64_t p_index, void *r_value);
	static bool has_indexing(Type p_type);
	static Type get_indexed_element_type(Type p_type);
	static uint32_t get_indexed_element_usage(Type p_type);
	static ValidatedIndexedSetter get_member_validated_indexed_setter(Type p_type);
	static ValidatedIndexedGetter get_member_validated_indexed_getter(Type p_type);
	static PTRIndexedSetter get_member_ptr_indexed_setter(Type p_type);
	static PTRIndexedGetter get_member_ptr_indexed_getter(Type p_type);
	static void register_indexed_access();
	void set_indexed(int64_t p_index, const Variant &p_value, bool &r_valid, bool &r_oob);
	Variant get_indexed(int64_t p_index, bool &r_valid, bool &r_oob) const;
	// The element count; 0 for a type without indexing.
	uint64_t get_indexed_size() const;

	// Entries by Variant key, for Dictionary (its entries) and Object (its
	// properties named by a String or StringName key).
	typedef void (*ValidatedKeyedSetter)(Variant *p_base, const Variant *p_key, const Variant *p_value, bool *r_valid);
	typedef void (*ValidatedKeyedGetter)(const Variant *p_base, const Variant *p_key, Variant *r_value, bool *r_valid);
	typedef bool (*ValidatedKeyedChecker)(const Variant *p_base, const Variant *p_key, bool *r_valid);
	typedef void (*PTRKeyedSetter)(void *p_base, const void *p_key, const void *p_value);
	typedef void (*PTRKeyedGetter)(const void *p_base, const void *p_key, void *r_value);
	typedef uint32_t (*PTRKeyedChecker)(const void *p_base, const void *p_key);
	static bool is_keyed(Type p_type);
	static ValidatedKeyedSetter get_member_validated_keyed_setter(Type p_type);
	static ValidatedKeyedGetter get_member_validated_keyed_getter(Type p_type);
	static ValidatedKeyedChecker get_member_validated_keyed_checker(Type p_type);
	static PTRKeyedSetter get_member_ptr_keyed_setter(Type p_type);
	static PTRKeyedGetter get_member_ptr_keyed_getter(Type p_type);
	static PTRKeyedChecker get_member_ptr_keyed_checker(Type p_type);
	static void register_keyed_access();
	void set_keyed(const Variant &p_key, const Variant &p_value, bool &r_valid);
	Variant get_keyed(const Variant &p_key, bool &r_valid) const;
	bool has_key(const Variant &p_key, bool &r_valid) const;

	// Access by any key: a Dictionary or an Object by its keyed access; other
	// values by name (StringName or String key) or by position (int, or float
	// truncated toward zero). A key of another type is refused.
	void set(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const Variant &p_key, bool *r_valid = nullptr) const;
	// The for-loop protocol: numbers and int/float vectors as ranges, strings by
	// character, arrays by position, dictionaries by key, objects through their
	// _iter_init, _iter_next and _iter_get methods. A false r_valid ends the loop.
	bool iter_init(Variant &r_iter, bool &r_valid) const;
	bool iter_next(Variant &r_iter, bool &r_valid) const;
	Variant iter_get(const Variant &p_iter, bool &r_valid) const;
	// The members of the value's type, a dictionary's entries under text keys, or
	// an object's own properties.
	void get_property_list(List<PropertyInfo> *p_list) const;

	// Operators, applied through one table keyed by operator and operand types.
	// The numbers are published to scripts: never reorder. Any int is a valid value,
	// so callers may pass out-of-range operators for the checks to report.
	enum Operator : int {
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_LESS,
		OP_LESS_EQUAL,
		OP_GREATER,
		OP_GREATER_EQUAL,
		OP_ADD,
		OP_SUBTRACT,
		OP_MULTIPLY,
		OP_DIVIDE,
		OP_NEGATE,
		OP_POSITIVE,
		OP_MODULE,
		OP_POWER,
		OP_SHIFT_LEFT,
		OP_SHIFT_RIGHT,
		OP_BIT_AND,
		OP_BIT_OR,
		OP_BIT_XOR,
		OP_BIT_NEGATE,
		OP_AND,
		OP_OR,
		OP_XOR,
		OP_NOT,
		OP_IN,
		OP_MAX
	};

	// Reads operands of the cell's types unchecked, retypes the result to the cell's
	// result type and sets the validity flag (false only for a failed operation).
	typedef void (*OperatorEvaluatorFunc)(const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	// For callers that know the operand types; the result normally already holds the result type.
	typedef void (*ValidatedOperatorFunc)(const Variant *p_a, const Variant *p_b, Variant *r_ret);
	// Raw values as stored outside a Variant; the result is a constructed raw value of the result type.
	typedef void (*PtrOperatorFunc)(const void *p_a, const void *p_b, void *r_ret);

	// Applies p_op. An unregistered pair gives NIL with r_valid false; an out-of-range
	// operator or type is reported and leaves r_ret and r_valid untouched.
	static void evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	static Type get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b);
	static ValidatedOperatorFunc get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	static PtrOperatorFunc get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	static String get_operator_name(Operator p_op);
	// Fills the operator tables; called once at start-up, on the main thread, before
	// any operator is applied. The tables are read without locks afterwards.
	static void register_operator_table();

	// The truth value: false exactly when the value is its type's zero.
	bool booleanize() const { return !is_zero(); }

	operator bool() const { return !is_zero(); }
	operator uint8_t() const;
	operator int32_t() const;
	operator uint32_t() const;
	operator int64_t() const;
	operator uint64_t() const;
	operator float() const;
	operator double() const;
	operator String() const { return stringify(); }
	operator StringName() const;
	operator NodePath() const;
	operator ::RID() const;
	operator Callable() const;
	operator Signal() const;
	operator Dictionary() const;
	operator Array() const;

	operator Vector2() const;
	operator Vector2i() const;
	operator Rect2() const;
	operator Rect2i() const;
	operator Vector3() const;
	operator Vector3i() const;
	operator Vector4() const;
	operator Vector4i() const;
	operator Plane() const;
	operator ::AABB() const;
	operator Basis() const;
	operator Quaternion() const;
	operator Transform2D() const;
	operator Transform3D() const;
	operator Projection() const;
	operator Color() const;

	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;
	operator PackedVector2Array() const;
	operator PackedVector3Array() const;
	operator PackedColorArray() const;
	operator PackedVector4Array() const;

	operator Vector<::RID>() const;
	operator Vector<Plane>() const;
	operator Vector<Variant>() const;

	Variant &operator=(const Variant &p_variant);
	Variant &operator=(Variant &&p_variant) {
		move_assign(p_variant);
		return *this;
	}

	Variant() {}
	Variant(const Variant &p_variant) { _copy_from(p_variant); }
	Variant(Variant &&p_variant) {
		type = p_variant.type;
		_data = p_variant._data;
		p_variant.type = NIL;
	}

	Variant(bool p_bool);
	Variant(signed char p_int) { _init_int(p_int); }
	Variant(unsigned char p_int) { _init_int(p_int); }
	Variant(short p_int) { _init_int(p_int); }
	Variant(unsigned short p_int) { _init_int(p_int); }
	Variant(int p_int) { _init_int(p_int); }
	Variant(unsigned int p_int) { _init_int(p_int); }
	Variant(long p_int) { _init_int(p_int); }
	Variant(unsigned long p_int) { _init_int(int64_t(p_int)); }
	Variant(long long p_int) { _init_int(p_int); }
	Variant(unsigned long long p_int) { _init_int(int64_t(p_int)); }
	Variant(float p_float) { _init_float(p_float); }
	Variant(double p_float) { _init_float(p_float); }
	Variant(const String &p_string);
	// Zero-terminated Latin-1 text; null gives the empty string.
	Variant(const char *p_string);
	Variant(const char32_t *p_string);
	Variant(const StringName &p_name);
	Variant(const NodePath &p_path);
	Variant(const Vector2 &p_vector);
	Variant(const Vector2i &p_vector);
	Variant(const Rect2 &p_rect);
	Variant(const Rect2i &p_rect);
	Variant(const Vector3 &p_vector);
	Variant(const Vector3i &p_vector);
	Variant(const Transform2D &p_transform);
	Variant(const Vector4 &p_vector);
	Variant(const Vector4i &p_vector);
	Variant(const Plane &p_plane);
	Variant(const Quaternion &p_quaternion);
	Variant(const ::AABB &p_aabb);
	Variant(const Basis &p_basis);
	Variant(const Transform3D &p_transform);
	Variant(const Projection &p_projection);
	Variant(const Color &p_color);
	Variant(const ::RID &p_rid);
	// Null gives an OBJECT Variant holding no object.
	Variant(const Object *p_object);
	Variant(const Callable &p_callable);
	Variant(const Signal &p_signal);
	Variant(const Dictionary &p_dictionary);
	Variant(const Array &p_array);
	Variant(const PackedByteArray &p_array);
	Variant(const PackedInt32Array &p_array);
	Variant(const PackedInt64Array &p_array);
	Variant(const PackedFloat32Array &p_array);
	Variant(const PackedFloat64Array &p_array);
	Variant(const PackedStringArray &p_array);
	Variant(const PackedVector2Array &p_array);
	Variant(const PackedVector3Array &p_array);
	Variant(const PackedColorArray &p_array);
	Variant(const PackedVector4Array &p_array);
	// An ARRAY holding one PLANE per plane.
	Variant(const Vector<Plane> &p_planes);
	// An ARRAY holding a copy of each value.
	Variant(const Vector<Variant> &p_values);
	// Pointers of other types would silently become bool.
	Variant(const void *) = delete;

	~Variant() {
		if (needs_deinit(type)) {
			_clear_internal();
		}
	}
};

static_assert(sizeof(Variant) == 24, "a Variant is a 4-byte tag and a 16-byte payload aligned to 8 bytes");

// Key equality of tables in which a String and a StringName of equal text are one key.
struct StringLikeVariantComparator {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs);
};

// An ordering in which strings and names compare by their text.
struct StringLikeVariantLess {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs);
};

// Builds a message from a printf-style format (see String::sprintf). A bad format
// is reported once and gives the empty String.
template <typename... VarArgs>
String vformat(const String &p_text, const VarArgs... p_args) {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	bool error = false;
	const String fmt = p_text.sprintf(Span<Variant>(args, sizeof...(p_args)), &error);
	ERR_FAIL_COND_V_MSG(error, String(), String("Formatting error in string \"") + p_text + "\": " + fmt + ".");
	return fmt;
}

template <typename... VarArgs>
Variant Callable::call(VarArgs... p_args) const {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (size_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	Variant result;
	CallError error;
	callp(argptrs, int(sizeof...(p_args)), result, error);
	return result;
}

template <typename... VarArgs>
void Callable::call_deferred(VarArgs... p_args) const {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (size_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	call_deferredp(argptrs, int(sizeof...(p_args)));
}

template <typename... VarArgs>
Callable Callable::bind(VarArgs... p_args) const {
	const Variant args[sizeof...(p_args) + 1] = {p_args..., Variant()};
	const Variant *argptrs[sizeof...(p_args) + 1];
	for (size_t i = 0; i < sizeof...(p_args); i++) {
		argptrs[i] = &args[i];
	}
	return bindp(argptrs, int(sizeof...(p_args)));
}
