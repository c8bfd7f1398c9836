// A foundation file that reaches the operating system and Qt past the standard library.
#include "foundation/posix.h"
#include <cstdio>
#include <unistd.h>
#include <qglobal.h>
