// A header of the debugger feature, which uses the editor.
#include "editor/editor.h"
#include "common/tool.h"
