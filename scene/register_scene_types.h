#pragma once

// Registers the scene classes with the class database (the main loop type is
// created by name from it).

void register_scene_types();
