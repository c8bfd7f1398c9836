// A language file that reaches up into the compiler through angle brackets.
#include <language/rule.h>
#include <compiler/code.h>
#include <vector>
