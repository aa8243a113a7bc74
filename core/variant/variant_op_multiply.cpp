#include "core/variant/variant_op_internal.h"

void register_multiply_operators() {}
