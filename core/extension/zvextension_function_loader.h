#pragma once

// The loader of an extension whose entry function is linked into the program;
// such extensions are named with the "libzorva://" scheme.

#include "core/extension/zvextension_loader.h"

class ZVExtensionFunctionLoader : public ZVExtensionLoader {
	ZVCLASS(ZVExtensionFunctionLoader, ZVExtensionLoader);

	String library_path;

public:
	ZVExtensionInitializationFunction initialization_function = nullptr;

	Error open_library(const String &p_path) override;
	Error initialize(ZVExtensionInterfaceGetProcAddress p_get_proc_address, const Ref<ZVExtension> &p_extension,
					 ZVExtensionInitialization *r_initialization) override;
	void close_library() override;
	bool is_library_open() const override { return !library_path.is_empty(); }
	bool is_library_outdated() const override { return false; }
	bool source_exists() const override { return true; }
};
