#include "compiler/codeitem.h"

#include <stdexcept>

class TCodeItem {
public:
    virtual ~TCodeItem() = default;
};

std::shared_ptr<TCodeItem> ParseCodeTemplate(std::string_view)
{
    throw std::runtime_error("code templates are not implemented yet");
}

std::unique_ptr<TCodeItem> DuplicateCodeItem(const TCodeItem &)
{
    throw std::runtime_error("code templates are not implemented yet");
}
