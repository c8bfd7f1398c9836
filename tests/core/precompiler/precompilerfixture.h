#pragma once
// A precompiler with a small command catalogue of its own and include files in
// memory, for the precompiler tests.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/conversions.h"
#include "precompiler/precompile.h"

class TFakeCatalogue final : public IPrecompilerCatalogue {
public:
    std::set<std::string> Commands;                 // upper-cased keywords
    std::map<std::string, std::uint32_t> Parameters; // upper-cased keyword -> iValueType
    std::vector<std::string> Syntax, Codes;          // the commands' texts

    bool IsCommand(std::string_view keyword) const override { return Commands.count(UpperCase(keyword)) != 0; }
    std::optional<std::uint32_t> ParamValueType(std::string_view text) const override
    {
        std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            return std::nullopt;
        text.remove_prefix(start);
        auto it = Parameters.find(UpperCase(text.substr(0, text.find(' '))));
        return it == Parameters.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
    }
    const std::vector<std::string> &CommandSyntaxTexts() const override { return Syntax; }
    const std::vector<std::string> &CommandCodeTexts() const override { return Codes; }
};

class TMessageRecorder final : public IPrecompilerEvents {
public:
    std::vector<std::string> Messages;
    void ShowMessage(const std::string &text) override { Messages.push_back(text); }
};

class PrecompilerFixture : public testing::Test {
protected:
    PrecompilerFixture()
    {
        pre.setCatalogue(&catalogue);
        pre.setIncludeFiles(&files);
        pre.setEvents(&messages);
        pre.scriptFileName = "/src/main.oss";
        pre.IncludePaths = {"/lib", "/lib2/"};
        // A command whose operands are taken by reference, one external
        // command (its code holds 0x67) and the compound commands.
        addCommand("'MoveW' '(' dest:WPTR ',' src:WPTR ')' ';'", "0x10 dest src");
        addCommand("'MoveAny' '(' dest:LPTR ',' src:SPTR ')' ';'", "0x11 dest src");
        addCommand("'MoveB' dest:BPTR src:BPTR ';'", "0x12 dest src");
        addCommand("'ExtCall' '(' a:VARIABLE [',' b:VARIABLE] ')' ';'", "0x67 0x01");
        for (const char *keyword : {"IF", "XIF", "CALCULATE", "XCALCULATE", "SETBYVAR"})
            addCommand(std::string("'") + keyword + "' rest:STRING ';'", "0x20");
        catalogue.Parameters["BAUDRATE"] = 2;
        catalogue.Parameters["PARITY"] = 1;
    }

    void addCommand(const std::string &syntax, const std::string &code)
    {
        catalogue.Syntax.push_back(syntax);
        catalogue.Codes.push_back(code);
        std::size_t end = syntax.find('\'', 1);
        catalogue.Commands.insert(UpperCase(syntax.substr(1, end - 1)));
    }

    // The directive stage on the text, joined.
    std::string directives(const std::string &text)
    {
        pre.make_include(text);
        return Tprecompile::JoinLines(pre.workLines);
    }

    // Variable scan and statement expansion on the text, joined.
    std::string expand(const std::string &text)
    {
        pre.workLines = Tprecompile::SplitLines(text);
        pre.scanvars();
        pre.ExpandStatements(text);
        return pre.expandedText;
    }

    TFakeCatalogue catalogue;
    TMemoryIncludeFiles files;
    TMessageRecorder messages;
    Tprecompile pre;
};
