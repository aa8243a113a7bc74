#pragma once

// The stamp that names temporary files and directories: the local date and time
// as fourteen digits, year first, then the microsecond tick count.

#include "core/string/ustring.h"

String temp_name_stamp();
