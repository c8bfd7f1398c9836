// A compiler file that uses its own and lower layers only.
#include "compiler/compiler.h"
#include "language/rule.h"
#include "foundation/conversions.h"
#include <string>
