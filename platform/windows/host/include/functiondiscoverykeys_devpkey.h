#pragma once

// Keys of the device properties.

#include "propsys.h"

// The device's name as shown to the user ("Speakers (USB Audio)").
extern const PROPERTYKEY PKEY_Device_FriendlyName;
