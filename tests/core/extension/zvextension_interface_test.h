#pragma once

// Interface functions reached as a library reaches them: fetched by name
// through the look-up handed to libraries, called through the pointer cast to
// the function's own type.

#include "core/extension/zvextension.h"

#include <gtest/gtest.h>

#include <cstring>

// Memory a function constructs a result into, as a library hands it over:
// uninitialised (filled with junk here). The value must be constructed before
// the slot goes out of scope, which destroys it.
template <typename T>
class ZVExtensionResultSlot {
	alignas(T) unsigned char bytes[sizeof(T)];

public:
	ZVExtensionResultSlot() { memset(bytes, 0xCD, sizeof(bytes)); }
	~ZVExtensionResultSlot() { value().~T(); }
	ZVExtensionResultSlot(const ZVExtensionResultSlot &) = delete;
	ZVExtensionResultSlot &operator=(const ZVExtensionResultSlot &) = delete;

	void *memory() { return bytes; }
	T &value() { return *reinterpret_cast<T *>(bytes); }
};

class ZVExtensionInterfaceTest : public testing::Test {
protected:
	void SetUp() override {
		ZVExtension::clear_interface_functions();
		ZVExtension::register_interface_functions();
	}
	void TearDown() override { ZVExtension::clear_interface_functions(); }

public:
	template <typename F>
	static F fetch(const char *p_name) {
		const ZVExtensionInterfaceGetProcAddress get_proc_address = &ZVExtension::get_interface_function;
		const ZVExtensionInterfaceFunctionPtr function = get_proc_address(p_name);
		EXPECT_NE(function, nullptr) << p_name;
		return reinterpret_cast<F>(function);
	}
};
