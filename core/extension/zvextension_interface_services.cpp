// Interface functions that give a library direct access to engine buffers
// (an XML parser reading the library's memory, a file's bytes, an image's
// pixels) and to the worker thread pool, and the editor functions, which do
// nothing in this runtime.

#include "core/extension/zvextension.h"
#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/io/xml_parser.h"
#include "core/object/worker_thread_pool.h"

namespace zvextension_interface_services_local {

// The parser reads the library's buffer in place; the library keeps it alive.
ZVExtensionInt xml_parser_open_buffer(void *p_parser, const uint8_t *p_buffer, size_t p_size) {
	return static_cast<XMLParser *>(static_cast<Object *>(p_parser))->_open_buffer(p_buffer, p_size);
}

void file_access_store_buffer(void *p_file, const uint8_t *p_source, uint64_t p_length) {
	static_cast<FileAccess *>(static_cast<Object *>(p_file))->store_buffer(p_source, p_length);
}

uint64_t file_access_get_buffer(const void *p_file, uint8_t *r_destination, uint64_t p_length) {
	return static_cast<const FileAccess *>(static_cast<const Object *>(p_file))->get_buffer(r_destination, p_length);
}

// The pool is handed over as the engine's WorkerThreadPool itself.
int64_t add_native_group_task(void *p_pool, void (*p_function)(void *, uint32_t), void *p_userdata, int p_elements,
							  int p_tasks, ZVExtensionBool p_high_priority, const void *p_description) {
	return static_cast<WorkerThreadPool *>(p_pool)->add_native_group_task(
			p_function, p_userdata, p_elements, p_tasks, p_high_priority, *static_cast<const String *>(p_description));
}

int64_t add_native_task(void *p_pool, void (*p_function)(void *), void *p_userdata, ZVExtensionBool p_high_priority,
						const void *p_description) {
	return static_cast<WorkerThreadPool *>(p_pool)->add_native_task(p_function, p_userdata, p_high_priority,
																	*static_cast<const String *>(p_description));
}

// Writable pixels: an image sharing its bytes with a copy gets its own first.
uint8_t *image_ptrw(void *p_image) {
	return static_cast<Image *>(static_cast<Object *>(p_image))->ptrw();
}

// The bytes as stored. The copy taken here shares them with the image, which
// keeps them alive after the copy goes.
const uint8_t *image_ptr(void *p_image) {
	const Vector<uint8_t> data = static_cast<Image *>(static_cast<Object *>(p_image))->get_data();
	return data.ptr();
}

void editor_no_op() {}

} // namespace zvextension_interface_services_local

void zvextension_register_service_functions() {
	namespace local = zvextension_interface_services_local;
#define ZV_REGISTER(m_name, m_function)                                                                                \
	ZVExtension::register_interface_function(m_name, ZVExtensionInterfaceFunctionPtr(&m_function))
	ZV_REGISTER("xml_parser_open_buffer", local::xml_parser_open_buffer);
	ZV_REGISTER("file_access_store_buffer", local::file_access_store_buffer);
	ZV_REGISTER("file_access_get_buffer", local::file_access_get_buffer);
	ZV_REGISTER("worker_thread_pool_add_native_group_task", local::add_native_group_task);
	ZV_REGISTER("worker_thread_pool_add_native_task", local::add_native_task);
	ZV_REGISTER("editor_add_plugin", local::editor_no_op);
	ZV_REGISTER("editor_remove_plugin", local::editor_no_op);
	ZV_REGISTER("editor_help_load_xml_from_utf8_chars", local::editor_no_op);
	ZV_REGISTER("editor_help_load_xml_from_utf8_chars_and_len", local::editor_no_op);
	ZV_REGISTER("image_ptrw", local::image_ptrw);
	ZV_REGISTER("image_ptr", local::image_ptr);
#undef ZV_REGISTER
}
