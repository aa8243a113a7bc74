#include "servers/xr_server.h"

XRServer *XRServer::singleton = nullptr;
int XRServer::xr_mode = XRServer::XRMODE_DEFAULT;

XRServer::XRServer() {
	singleton = this;
}

XRServer::~XRServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
