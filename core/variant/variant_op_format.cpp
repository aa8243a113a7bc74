#include "core/variant/variant_op_internal.h"

void register_string_format_operators() {}
