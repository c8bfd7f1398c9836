#pragma once
// Commands of the catalogue made up by a test, and the tables they fill
// emptied again before and after each test.
#include "compiler/compileerrors.h"
#include "compiler/symboltable.h"
#include "language/scriptitemlist.h"

#include <memory>
#include <string>

// A command of the group with the syntax "'keyword' ';'".
inline TBaseScriptItem *command(const std::string &name, const std::string &group, const std::string &keyword,
                                const std::string &url = {}, const std::string &description = {})
{
    auto item = std::make_unique<TCommandItem>();
    item->SetName(name);
    item->SetCommandGroup(group);
    item->SetSyntaxString("'" + keyword + "' ';'");
    item->SetUrlHelp(url);
    item->SetShortDescription(description);
    return ScriptItems().Add(std::move(item));
}

inline void ClearCommands()
{
    ScriptItems().clear();
    SymbolTable().clear();
    CompileState().clear();
}
