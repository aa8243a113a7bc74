#include "core/variant/variant_op_internal.h"

void register_logic_operators() {}
