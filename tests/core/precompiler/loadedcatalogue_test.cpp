// The precompiler's view of a loaded language.
#include "precompiler/loadedcatalogue.h"

#include <gtest/gtest.h>

#include "language/language.h"

namespace {

// The precompiler's view of a loaded language: its catalogue and its commands' texts.
class LoadedCatalogueTest : public testing::Test {
protected:
    TLanguage language;
    // Constructed from the language member above; members are built in declaration order, so
    // language must stay declared before catalogue.
    TLoadedCatalogue catalogue{language};
};

TEST_F(LoadedCatalogueTest, CommandsAndParametersComeFromScriptItems)
{
    const std::string moveSyntax = "'MoveW' '(' dest:WPTR ',' src:WPTR ')' ';'";
    auto command = std::make_unique<TCommandItem>();
    command->SetSyntaxString(moveSyntax);
    language.ScriptItems().Add(std::move(command));
    auto parameter = std::make_unique<TParameterItem>();
    parameter->SetSyntaxString("'Baudrate'");
    // With value type 1 this parameter's constant comes out as a byte one, as _constbyte_1 in the
    // expected text shows.
    parameter->iValueType = 1;
    language.ScriptItems().Add(std::move(parameter));
    language.addCommandSyntax(moveSyntax);
    // The command's syntax and code texts are added apart from its script item.
    language.addCommandCode("0x10");

    Tprecompile pre;
    pre.setCatalogue(&catalogue);
    pre.ExpandStatements("MoveW(x, 5); SetByVar(baudrate, 7);");
    // MoveW's operand takes a word constant and Baudrate's a byte one; each generated declaration
    // gets its own CRLF-ended line ahead of the rewritten statements.
    EXPECT_EQ(pre.expandedText, "var _constword_1 : Word; MoveConst(_constword_1,5);\r\n"
                                                 "var _constbyte_1 : Byte; MoveConst(_constbyte_1,7);\r\n"
                                                 "MoveW(x, _constword_1); SetByVar(baudrate,_constbyte_1);\r\n");
    EXPECT_TRUE(pre.preErrors.empty());
}

} // namespace
