// A header of its own layer and folder.
#include <string_view>
#include "generated.h"
