// The editor's own header.
#include "common/tool.h"
