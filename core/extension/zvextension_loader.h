#pragma once

// How a ZVExtension reaches its library: a file opened through the operating
// system (ZVExtensionLibraryLoader) or an entry function linked into the
// program (ZVExtensionFunctionLoader).

#include "core/extension/zvextension_interface.h"
#include "core/object/ref_counted.h"

class ZVExtension;

class ZVExtensionLoader : public RefCounted {
	ZVCLASS(ZVExtensionLoader, RefCounted);

public:
	virtual Error open_library(const String &p_path) = 0;
	// Calls the library's entry function, which fills r_initialization.
	virtual Error initialize(ZVExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<ZVExtension> &p_extension,
							 ZVExtensionInitialization *r_initialization) = 0;
	virtual void close_library() = 0;
	virtual bool is_library_open() const = 0;
	virtual bool is_library_outdated() const = 0;
	virtual bool source_exists() const = 0;
};
