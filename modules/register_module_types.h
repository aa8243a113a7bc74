#pragma once

// The start-up levels at which the codec modules register and unregister
// what they provide (servers first, then the scene level).

enum ModuleInitializationLevel {
	MODULE_INITIALIZATION_LEVEL_CORE,
	MODULE_INITIALIZATION_LEVEL_SERVERS,
	MODULE_INITIALIZATION_LEVEL_SCENE,
	MODULE_INITIALIZATION_LEVEL_EDITOR,
};
