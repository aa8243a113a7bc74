#pragma once

// Sub-format identifiers of extensible wave formats.

#include "mmreg.h"

extern const GUID KSDATAFORMAT_SUBTYPE_PCM;
extern const GUID KSDATAFORMAT_SUBTYPE_IEEE_FLOAT;
