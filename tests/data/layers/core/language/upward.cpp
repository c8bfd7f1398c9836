// A language file that reaches up into the compiler and into Qt.
#include "language/rule.h"
#include "compiler/compiler.h"
#include <QString>
