#pragma once

// Whether code on the calling thread may act directly on nodes inside the scene
// tree. Each thread has its own flag, false until something sets it; readers
// test `thread_node_access` directly.

extern thread_local bool thread_node_access;

void set_thread_node_access(bool p_allowed);
