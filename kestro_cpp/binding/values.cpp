#include "kestro_cpp/binding/values.h"

#include "kestro_cpp/binding/engine_hashes.h"
#include "kestro_cpp/binding/interface_table.h"

#include <cstring>
#include <utility>

namespace kestro {

namespace values_local {

struct TypeOps {
	ZvPtrConstructor make = nullptr;
	ZvPtrConstructor copy = nullptr;
	ZvPtrDestructor destroy = nullptr;
};

struct BuiltinOperations {
	TypeOps string, string_name, dictionary, array, bytes, callable;
	ZvVariantFromTypeFunc from_type[ZV_TYPE_PACKED_BYTE_ARRAY + 1] = {};
	ZvTypeFromVariantFunc to_type[ZV_TYPE_PACKED_BYTE_ARRAY + 1] = {};
	ZvPtrBuiltInMethod bytes_resize = nullptr;
	ZvPtrBuiltInMethod bytes_size = nullptr;
	ZvPtrBuiltInMethod array_push_back = nullptr;
};

BuiltinOperations ops;

bool load_type(uint32_t p_type, TypeOps &r_ops) {
	r_ops.make = zv.variant_get_ptr_constructor(p_type, 0);
	r_ops.copy = zv.variant_get_ptr_constructor(p_type, 1);
	r_ops.destroy = zv.variant_get_ptr_destructor(p_type);
	return r_ops.make && r_ops.copy && r_ops.destroy;
}

ZvPtrBuiltInMethod builtin_method(uint32_t p_type, const char *p_name, int64_t p_hash) {
	alignas(8) uint8_t name[ZV_STRING_NAME_SIZE];
	zv.string_name_new_with_latin1_chars(name, p_name, 0);
	ZvPtrBuiltInMethod method = zv.variant_get_ptr_builtin_method(p_type, name, p_hash);
	ops.string_name.destroy(name);
	return method;
}

} // namespace values_local

using values_local::ops;

bool load_builtin_operations() {
	using namespace values_local;
	bool ok = load_type(ZV_TYPE_STRING, ops.string) && load_type(ZV_TYPE_STRING_NAME, ops.string_name) &&
			  load_type(ZV_TYPE_DICTIONARY, ops.dictionary) && load_type(ZV_TYPE_ARRAY, ops.array) &&
			  load_type(ZV_TYPE_PACKED_BYTE_ARRAY, ops.bytes) && load_type(ZV_TYPE_CALLABLE, ops.callable);
	for (uint32_t type = ZV_TYPE_BOOL; ok && type <= ZV_TYPE_PACKED_BYTE_ARRAY; type++) {
		ops.from_type[type] = zv.get_variant_from_type_constructor(type);
		ops.to_type[type] = zv.get_variant_to_type_constructor(type);
	}
	if (!ok) {
		return false;
	}
	ops.bytes_resize = builtin_method(ZV_TYPE_PACKED_BYTE_ARRAY, "resize", hashes::PACKED_BYTE_ARRAY_RESIZE);
	ops.bytes_size = builtin_method(ZV_TYPE_PACKED_BYTE_ARRAY, "size", hashes::PACKED_BYTE_ARRAY_SIZE);
	ops.array_push_back = builtin_method(ZV_TYPE_ARRAY, "push_back", hashes::ARRAY_PUSH_BACK);
	return ops.bytes_resize && ops.bytes_size && ops.array_push_back;
}

ZvName::ZvName(const char *p_latin1) {
	zv.string_name_new_with_latin1_chars(storage, p_latin1, 0);
}
ZvName::ZvName(const ZvName &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.string_name.copy(storage, args);
}
ZvName::~ZvName() {
	ops.string_name.destroy(storage);
}

ZvStr::ZvStr() {
	ops.string.make(storage, nullptr);
}
ZvStr::ZvStr(const char *p_latin1) {
	zv.string_new_with_latin1_chars(storage, p_latin1);
}
ZvStr ZvStr::from_utf8(const std::string &p_text) {
	ZvStr text;
	ops.string.destroy(text.storage);
	zv.string_new_with_utf8_chars_and_len(text.storage, p_text.data(), int64_t(p_text.size()));
	return text;
}
ZvStr ZvStr::from_variant(ZvConstVariantPtr p_value) {
	ZvStr text;
	ops.string.destroy(text.storage);
	ops.to_type[ZV_TYPE_STRING](text.storage, const_cast<void *>(p_value));
	return text;
}
ZvStr::ZvStr(const ZvStr &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.string.copy(storage, args);
}
ZvStr &ZvStr::operator=(const ZvStr &p_other) {
	if (this != &p_other) {
		ops.string.destroy(storage);
		const ZvConstTypePtr args[] = {p_other.storage};
		ops.string.copy(storage, args);
	}
	return *this;
}
ZvStr::~ZvStr() {
	ops.string.destroy(storage);
}
std::string ZvStr::utf8() const {
	const int64_t length = zv.string_to_utf8_chars(storage, nullptr, 0);
	std::string text(size_t(length > 0 ? length : 0), '\0');
	zv.string_to_utf8_chars(storage, text.data(), length);
	return text;
}

ZvVariant::ZvVariant() {
	zv.variant_new_nil(storage);
}
ZvVariant::ZvVariant(const ZvVariant &p_other) {
	zv.variant_new_copy(storage, p_other.storage);
}
ZvVariant::~ZvVariant() {
	zv.variant_destroy(storage);
}
ZvVariant ZvVariant::from(uint32_t p_type, const void *p_value) {
	ZvVariant value;
	ops.from_type[p_type](value.storage, const_cast<void *>(p_value));
	return value;
}
ZvVariant ZvVariant::from_bool(bool p_value) {
	const uint8_t value = p_value ? 1 : 0;
	return from(ZV_TYPE_BOOL, &value);
}
ZvVariant ZvVariant::from_int(int64_t p_value) {
	return from(ZV_TYPE_INT, &p_value);
}
ZvVariant ZvVariant::from_float(double p_value) {
	return from(ZV_TYPE_FLOAT, &p_value);
}
ZvVariant ZvVariant::from_object(ZvObjectPtr p_object) {
	return from(ZV_TYPE_OBJECT, &p_object);
}
void ZvVariant::to(uint32_t p_type, void *r_value) const {
	ops.to_type[p_type](r_value, const_cast<uint8_t *>(storage));
}

ZvDict::ZvDict() {
	ops.dictionary.make(storage, nullptr);
}
ZvDict::ZvDict(const ZvDict &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.dictionary.copy(storage, args);
}
ZvDict::~ZvDict() {
	ops.dictionary.destroy(storage);
}
void ZvDict::set(const char *p_key, const ZvVariant &p_value) {
	const ZvStr key_text(p_key);
	const ZvVariant key = ZvVariant::from(ZV_TYPE_STRING, key_text.ptr());
	ZvVariantPtr slot = zv.dictionary_operator_index(storage, key.ptr());
	zv.variant_destroy(slot);
	zv.variant_new_copy(slot, p_value.ptr());
}

ZvArray::ZvArray() {
	ops.array.make(storage, nullptr);
}
ZvArray::ZvArray(const ZvArray &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.array.copy(storage, args);
}
ZvArray::~ZvArray() {
	ops.array.destroy(storage);
}
ZvArray &ZvArray::operator=(const ZvArray &p_other) {
	if (this != &p_other) {
		ops.array.destroy(storage);
		const ZvConstTypePtr args[] = {p_other.storage};
		ops.array.copy(storage, args);
	}
	return *this;
}
void ZvArray::set_typed(uint32_t p_type) {
	const ZvName no_class("");
	const ZvVariant no_script;
	zv.array_set_typed(storage, p_type, no_class.ptr(), no_script.ptr());
}
void ZvArray::push_back(const ZvVariant &p_value) {
	const ZvConstTypePtr args[] = {p_value.ptr()};
	ops.array_push_back(storage, args, nullptr, 1);
}

ZvBytes::ZvBytes() {
	ops.bytes.make(storage, nullptr);
}
ZvBytes::ZvBytes(const ZvBytes &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.bytes.copy(storage, args);
}
ZvBytes::~ZvBytes() {
	ops.bytes.destroy(storage);
}
ZvBytes ZvBytes::from_variant(ZvConstVariantPtr p_value) {
	ZvBytes bytes;
	ops.bytes.destroy(bytes.storage);
	ops.to_type[ZV_TYPE_PACKED_BYTE_ARRAY](bytes.storage, const_cast<void *>(p_value));
	return bytes;
}
int64_t ZvBytes::size() const {
	int64_t size = 0;
	ops.bytes_size(const_cast<uint8_t *>(storage), nullptr, &size, 0);
	return size;
}
bool ZvBytes::resize(int64_t p_size) {
	int64_t error = 0;
	const ZvConstTypePtr args[] = {&p_size};
	ops.bytes_resize(storage, args, &error, 1);
	return error == 0;
}
uint8_t *ZvBytes::data() {
	return size() > 0 ? zv.packed_byte_array_operator_index(storage, 0) : nullptr;
}
const uint8_t *ZvBytes::read() const {
	return size() > 0 ? zv.packed_byte_array_operator_index_const(storage, 0) : nullptr;
}

ZvRef::ZvRef(const ZvRef &p_other) {
	zv.ref_set_object(storage, p_other.get());
}
ZvRef &ZvRef::operator=(const ZvRef &p_other) {
	zv.ref_set_object(storage, p_other.get());
	return *this;
}
ZvRef::~ZvRef() {
	reset();
}
ZvRef ZvRef::adopt(ZvObjectPtr p_object) {
	ZvRef ref;
	zv.ref_set_object(ref.storage, p_object);
	return ref;
}
ZvRef ZvRef::construct(const char *p_class) {
	const ZvName name(p_class);
	return adopt(zv.classdb_construct_object2(name.ptr()));
}
void ZvRef::reset() {
	if (get() != nullptr) {
		zv.ref_set_object(storage, nullptr);
	}
}
ZvObjectPtr ZvRef::get() const {
	return zv.ref_get_object(storage);
}

ZvCallable::ZvCallable() {
	ops.callable.make(storage, nullptr);
}
ZvCallable::ZvCallable(const ZvCallable &p_other) {
	const ZvConstTypePtr args[] = {p_other.storage};
	ops.callable.copy(storage, args);
}
ZvCallable::~ZvCallable() {
	ops.callable.destroy(storage);
}

} // namespace kestro
