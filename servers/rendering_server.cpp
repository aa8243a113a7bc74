#include "servers/rendering_server.h"

RenderingServer *RenderingServer::singleton = nullptr;

RenderingServer::RenderingServer() {
	singleton = this;
}

RenderingServer::~RenderingServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
