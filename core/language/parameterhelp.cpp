// The parameter help page written from the catalogue's parameters.
#include "language/parameterhelp.h"

#include <fstream>

#include "language/scriptitemlist.h"

void TParameterHelpItem::addCommand(std::string_view command)
{
    if (sCommands.empty())
        sCommands = command;
    else
        sCommands += ", " + std::string(command);
}

void TParameterHelpItem::setScriptRev(std::int32_t revision)
{
    sScriptRev = std::to_string(revision);
}

void TParameterHelp::add(const TParameterItem &parameter)
{
    bool known = false;
    for (TParameterHelpItem &item : ParameterHelpItemList)
        if (item.sName == parameter.sName) {
            item.addCommand(parameter.Command);
            known = true;
        }
    if (known)
        return;
    TParameterHelpItem item;
    item.sName = parameter.sName;
    item.addCommand(parameter.Command);
    item.sValueType = static_cast<std::int32_t>(parameter.iValueType);
    item.setScriptRev(parameter.ScriptRevision);
    item.sHelpUrl = parameter.sUrlHelp;
    ParameterHelpItemList.push_back(std::move(item));
}

namespace {

// The type column: the width's name, or the number for a width without one.
std::string typeText(std::int32_t valueType)
{
    switch (valueType) {
    case 0: return "n.a.";
    case 1: return "byte";
    case 2: return "word";
    case 4: return "long";
    default: return std::to_string(valueType);
    }
}

} // namespace

// Odd rows carry the class "even" (the page counts its rows from 1); the two
// row kinds differ also in the blank before the last cell's end.
std::string TParameterHelp::rowText(const TParameterHelpItem &item, std::size_t index)
{
    const std::string name =
        item.sHelpUrl.empty() ? item.sName : "<a href=\"..\\" + item.sHelpUrl + "\">" + item.sName + "</a>";
    const std::string cells = name + " </td><td> " + item.sCommands + " </td><td> " + typeText(item.sValueType) +
                              " </td><td class=\"alright\"> " + item.sScriptRev;
    if (index % 2 == 1)
        return "<tr class=\"even\"><td>" + cells + "</td></tr>";
    return "<tr><td>" + cells + " </td></tr>";
}

std::string TParameterHelp::toHTMLFile(const std::string &fileName, const std::string &header,
                                       const std::string &footer) const
{
    std::string page = header;
    for (std::size_t i = 0; i < ParameterHelpItemList.size(); ++i)
        page += "\r\n" + rowText(ParameterHelpItemList[i], i);
    page += "\r\n" + footer;
    if (!fileName.empty()) {
        std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
        if (file)
            file << page;
    }
    return page;
}
