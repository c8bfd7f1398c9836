#include "compiler/ruleelements.h"

#include "compiler/rule.h"

TElementParser ElementParser(std::uint32_t)
{
    return nullptr;
}
