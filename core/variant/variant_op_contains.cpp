#include "core/variant/variant_op_internal.h"

void register_contains_operators() {}
