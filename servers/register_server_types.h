#pragma once

// Registers the server layer with the engine: the physics servers each
// dimension can create by name ("Dummy" among them), the renderer's answer to
// the OS's feature tags, and the servers debugger while a debugger is active.
// Called by the second set-up phase once the physics managers exist.

void register_server_types();
// Destroys the servers debugger; clean-up calls it before the debugger goes.
void unregister_server_types();
