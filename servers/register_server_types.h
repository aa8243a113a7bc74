#pragma once

// Registers the server layer with the engine: the physics servers each
// dimension can create by name ("Dummy" among them) and the display servers
// set-up may choose from. Called by the second set-up phase once the physics
// managers exist.

void register_server_types();
