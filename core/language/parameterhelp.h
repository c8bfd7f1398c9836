#pragma once
// The parameter help page: one table row per distinct parameter name with the
// commands that use it, its value type and the script revision that brought it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TParameterItem;

// One parameter name of the page and what the catalogue says about it.
class TParameterHelpItem {
public:
    // Appends a command to the comma-separated command column.
    void addCommand(std::string_view command);
    void setScriptRev(std::int32_t revision);

    std::string sName;
    std::string sCommands;
    std::int32_t sValueType = 0; // 0 none, 1 byte, 2 word, 4 long
    std::string sScriptRev;
    std::string sHelpUrl;
};

class TParameterHelp {
public:
    // Adds a parameter of the catalogue: a known name (exact case) gets the
    // parameter's command appended, a new name a row of its own.
    void add(const TParameterItem &parameter);
    // The page: header, one row per parameter, footer, joined by CR LF. Written
    // to the file (8-bit text) when the name is not empty; a failed write is ignored.
    std::string toHTMLFile(const std::string &fileName, const std::string &header, const std::string &footer) const;
    // The table row of the item at that index (rows alternate between no class and "even").
    [[nodiscard]] static std::string rowText(const TParameterHelpItem &item, std::size_t index);
    void clear() { ParameterHelpItemList.clear(); }

    std::vector<TParameterHelpItem> ParameterHelpItemList;
};
