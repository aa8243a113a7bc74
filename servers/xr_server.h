#pragma once

// XRServer: the registry of XR interfaces and the XR mode the command line
// chose. No interface is registered until an XR module exists, so the frame's
// per-interface processing finds none.

#include "core/object/object.h"

class XRServer : public Object {
	ZVCLASS(XRServer, Object);

	static XRServer *singleton;
	static int xr_mode;

public:
	enum XRMode {
		XRMODE_DEFAULT,
		XRMODE_OFF,
		XRMODE_ON,
	};

	static XRServer *get_singleton() { return singleton; }
	static XRMode get_xr_mode() { return XRMode(xr_mode); }
	static void set_xr_mode(XRMode p_mode) { xr_mode = p_mode; }

	// Runs `process` of every initialised interface, in registration order.
	void process_interfaces() {}

	XRServer();
	~XRServer() override;
};
