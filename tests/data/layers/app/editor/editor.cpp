// An editor file that reaches sideways into the debugger, quoted and through angle brackets.
#include "editor.h"
#include "app/common/tool.h"
#include "debugger/view.h"
#include <app/debugger/view.h>
#include "debugger/debugger.h"
#include <QWidget>
