#include "core/os/thread_node_access.h"

thread_local bool thread_node_access = false;

void set_thread_node_access(bool p_allowed) {
	thread_node_access = p_allowed;
}
