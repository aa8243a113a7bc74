#include "core/variant/variant_parser.h"

#include "core/variant/variant_parser_internal.h"

#include "core/io/resource_loader.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"

using namespace variant_parser_internal;

namespace {

VariantParser::ResourceReadFunc find_handler(const VariantParser::ResourceCallbacks *p_callbacks, const String &p_id) {
	if (p_callbacks == nullptr) {
		return nullptr;
	}
	if (p_id == "Resource") {
		return p_callbacks->on_resource;
	}
	if (p_id == "ExtResource") {
		return p_callbacks->on_ext_resource;
	}
	return p_callbacks->on_sub_resource;
}

// A missing external file leaves a null reference and lets the rest of the text load.
bool is_tolerated_ext_error(Error p_error) {
	return p_error == ERR_FILE_NOT_FOUND || p_error == ERR_FILE_CANT_OPEN || p_error == ERR_CANT_OPEN;
}

// The paths of a resource reference written as text: one or two strings, a
// path and a "uid://" identifier text in either order.
Error read_reference_paths(VariantParser::Token &r_token, String &r_path, String &r_uid,
						   VariantParser::Stream *p_stream, int &r_line, String &r_err_str) {
	Error err = read_expected_token(p_stream, r_token, VariantParser::TOKEN_STRING,
									"Expected string as argument for Resource()", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	r_path = r_token.value;
	if (r_path.begins_with("uid://")) {
		r_uid = r_path;
		r_path = String();
	}
	err = VariantParser::get_token(p_stream, r_token, r_line, r_err_str);
	if (err != OK || r_token.type != VariantParser::TOKEN_COMMA) {
		return err;
	}
	err = read_expected_token(p_stream, r_token, VariantParser::TOKEN_STRING, "Expected string in Resource reference",
							  r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	const String second = r_token.value;
	if (second.begins_with("uid://")) {
		if (!r_uid.is_empty()) {
			return parse_error(r_err_str, "Two uid:// paths in one Resource reference");
		}
		r_uid = second;
	} else {
		if (!r_path.is_empty()) {
			return parse_error(r_err_str, "Two non-uid paths in one Resource reference");
		}
		r_path = second;
	}
	return VariantParser::get_token(p_stream, r_token, r_line, r_err_str);
}

// The resource a reference names: through its identifier when the registry
// knows it, else through its path; null when neither loads.
Ref<Resource> load_reference(const String &p_path, const String &p_uid) {
	Ref<Resource> resource;
	const ResourceUID *uids = ResourceUID::get_singleton();
	if (!p_uid.is_empty() && uids) {
		const ResourceUID::ID id = uids->text_to_id(p_uid);
		if (id != ResourceUID::INVALID_ID && uids->has_id(id)) {
			const String uid_path = uids->get_id_path(id);
			if (!uid_path.is_empty()) {
				resource = ResourceLoader::load(uid_path);
			}
		}
	}
	if (resource.is_null() && !p_path.is_empty()) {
		resource = ResourceLoader::load(p_path);
	}
	return resource;
}

} // namespace

Error VariantParser::_check_objects_allowed(const Context &p_context, const String &p_form, String &r_err_str) {
	if (p_context.allow_objects) {
		return OK;
	}
	const char *kind = p_form == "Object" ? "Objects" : "Resources";
	return parse_error(r_err_str, vformat("%s are not allowed in this text: %s()", kind, p_form));
}

Error VariantParser::_parse_object(Token &r_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str,
								   Context &p_context) {
	Error err = read_expected_token(p_stream, r_token, TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	err = _check_objects_allowed(p_context, "Object", r_err_str);
	if (err != OK) {
		return err;
	}
	if (p_context.depth >= MAX_NESTING) {
		return nesting_error(r_err_str);
	}
	err = read_expected_token(p_stream, r_token, TOKEN_IDENTIFIER, "Expected identifier with type of object", r_line,
							  r_err_str);
	if (err != OK) {
		return err;
	}
	const String type = r_token.value;
	Object *object = ClassDB::_instantiate_internal(type);
	if (object == nullptr) {
		return parse_error(r_err_str, vformat("Can't instantiate Object() of type '%s'", type));
	}
	// The holder keeps a reference-counted object alive; dropping it frees one.
	const Variant holder(object);
	{
		NestingScope nesting(p_context.depth);
		err = _parse_object_properties(object, r_token, p_stream, r_line, r_err_str, p_context);
	}
	if (err != OK) {
		if (!object->is_ref_counted()) {
			memdelete(object);
		}
		return err;
	}
	r_value = holder;
	return OK;
}

// "name": value pairs separated by commas, one trailing comma allowed, up to the closing parenthesis.
Error VariantParser::_parse_object_properties(Object *p_object, Token &r_token, Stream *p_stream, int &r_line,
											  String &r_err_str, Context &p_context) {
	const Error err =
			read_expected_token(p_stream, r_token, TOKEN_COMMA, "Expected ',' after object type", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	constexpr const char *EOF_MESSAGE = "Unexpected EOF while parsing Object()";
	return read_delimited_items(p_stream, r_token, TOKEN_PAREN_CLOSE, EOF_MESSAGE, "Expected ',' or ')'", r_line,
								r_err_str, [&](Token &r_first) {
									if (r_first.type != TOKEN_STRING) {
										return parse_error(r_err_str, "Expected property name as string");
									}
									const StringName name = String(r_first.value);
									Variant value;
									const Error value_err = _parse_pair_value(r_first, value, p_stream, r_line,
																			  r_err_str, p_context, EOF_MESSAGE);
									if (value_err == OK) {
										p_object->set(name, value);
									}
									return value_err;
								});
}

Error VariantParser::_parse_resource(const String &p_id, Token &r_token, Variant &r_value, Stream *p_stream,
									 int &r_line, String &r_err_str, Context &p_context) {
	Error err = read_expected_token(p_stream, r_token, TOKEN_PAREN_OPEN, "Expected '('", r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	err = _check_objects_allowed(p_context, p_id, r_err_str);
	if (err != OK) {
		return err;
	}
	const ResourceReadFunc handler = find_handler(p_context.callbacks, p_id);
	if (handler != nullptr) {
		Variant resource;
		err = handler(p_context.callbacks->user_data, p_stream, resource, r_line, r_err_str);
		if (err != OK && !(p_id == "ExtResource" && is_tolerated_ext_error(err))) {
			return err;
		}
		r_value = resource;
		return OK;
	}
	String path;
	String uid;
	err = read_reference_paths(r_token, path, uid, p_stream, r_line, r_err_str);
	if (err != OK) {
		return err;
	}
	const Ref<Resource> resource = load_reference(path, uid);
	if (resource.is_null()) {
		return parse_error(r_err_str, "Can't load resource at path: " + path + " with uid: " + uid);
	}
	if (r_token.type != TOKEN_PAREN_CLOSE) {
		return parse_error(r_err_str, "Expected ')'");
	}
	r_value = Variant(static_cast<const Object *>(resource.ptr()));
	return OK;
}
