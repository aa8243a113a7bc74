#pragma once

// Start-up registration of the core drivers' codecs (PNG), after the core
// types; clean-up in reverse before the core types go.

void register_core_driver_types();
void unregister_core_driver_types();
