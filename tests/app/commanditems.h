#pragma once
// Commands of the catalogue made up by a test, in a language context of the
// test's own (made anew for each test).
#include "pipeline/languagecontext.h"

#include <memory>
#include <string>

// A command of the group with the syntax "'keyword' ';'".
inline TBaseScriptItem *command(TLanguageContext &context, const std::string &name, const std::string &group,
                                const std::string &keyword, const std::string &url = {},
                                const std::string &description = {})
{
    auto item = std::make_unique<TCommandItem>();
    item->SetName(name);
    item->SetCommandGroup(group);
    item->SetSyntaxString("'" + keyword + "' ';'");
    item->SetUrlHelp(url);
    item->SetShortDescription(description);
    return context.ScriptItems().Add(std::move(item));
}
