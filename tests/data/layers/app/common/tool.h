// A header every feature may use.
#include <QString>
#include <string>
