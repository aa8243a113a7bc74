// The library's one export: the engine calls kestro_cpp_init with its
// interface look-up function; the classes are registered at the scene level
// and unregistered, last first, when the engine leaves that level.

#include "kestro_cpp/binding/class_registry.h"
#include "kestro_cpp/binding/interface_table.h"
#include "kestro_cpp/cv_cam.h"
#include "kestro_cpp/extra_imgs.h"
#include "kestro_cpp/kestro_cpp_info.h"

namespace kestro {

namespace kestro_cpp_init_local {

template <typename T>
ExtensionObject *make_object() {
	return new T();
}

constexpr ClassSpec CLASSES[] = {
		{"KestroCppInfo", "Object", &make_object<KestroCppInfo>, &KestroCppInfo::bind_members},
		{"CvCam", "RefCounted", &make_object<CvCam>, &CvCam::bind_members},
		{"ExtraImgs", "RefCounted", &make_object<ExtraImgs>, &ExtraImgs::bind_members},
};

void initialize_kestro_cpp_module(void *, int32_t p_level) {
	if (p_level != ZV_INITIALIZATION_SCENE) {
		return;
	}
	for (const ClassSpec &spec : CLASSES) {
		register_class(spec);
	}
}

void uninitialize_kestro_cpp_module(void *, int32_t p_level) {
	if (p_level != ZV_INITIALIZATION_SCENE) {
		return;
	}
	for (size_t i = std::size(CLASSES); i > 0; i--) {
		unregister_class(CLASSES[i - 1].name);
	}
	CvCam::release_open_mutex();
}

} // namespace kestro_cpp_init_local

} // namespace kestro

extern "C" __attribute__((visibility("default"))) ZvBool
kestro_cpp_init(ZvGetProcAddress p_get_proc_address, ZvLibraryToken p_library, ZvInitialization *r_initialization) {
	using namespace kestro;
	if (r_initialization == nullptr || !load_interface(p_get_proc_address, p_library)) {
		return 0;
	}
	if (!load_builtin_operations()) {
		KESTRO_ERROR("libkestro_cpp: the engine lacks a built-in operation the library uses.");
		return 0;
	}
	r_initialization->minimum_level = ZV_INITIALIZATION_SCENE;
	r_initialization->user_data = nullptr;
	r_initialization->initialize = &kestro_cpp_init_local::initialize_kestro_cpp_module;
	r_initialization->deinitialize = &kestro_cpp_init_local::uninitialize_kestro_cpp_module;
	return 1;
}
