#pragma once

// The start-up levels at which the codec modules register and unregister
// what they provide (servers first, then the scene level).

enum ModuleInitializationLevel {
	MODULE_INITIALIZATION_LEVEL_CORE,
	MODULE_INITIALIZATION_LEVEL_SERVERS,
	MODULE_INITIALIZATION_LEVEL_SCENE,
	MODULE_INITIALIZATION_LEVEL_EDITOR,
};

// Every built module's initialiser (or uninitialiser) with the given level,
// in the fixed module order; the caller visits the levels.
void initialize_modules(ModuleInitializationLevel p_level);
void uninitialize_modules(ModuleInitializationLevel p_level);
