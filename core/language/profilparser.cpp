// The profile parser: a fixed subset of XML read with the primary scanner.
//
//   [<? ... ?>] <root attrs> child* </root>
//   child  := <COMMAND attrs/> | <COMMAND attrs> <DEFAULT attrs/> </[COMMAND]>
//           | <PARAMETER attrs/> | <VALUE attrs/> | <LISTVALUE attrs/> | <ERROR attrs/>
//           | <DIALOG attrs> control* </name> | <DEVICE attrs> <PARAMETER attrs/>* </name>
//   attrs  := (name = "value")*
#include "language/profilparser.h"

#include <cctype>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "compiler/rule.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/profilfile.h"
#include "language/scriptitemlist.h"
#include "precompiler/precompile.h"

namespace {

constexpr std::size_t MaxShortText = 255;

struct TAttribute {
    std::string name;
    std::uint32_t hash = 0;
    std::string value;
};

TProfilFile &scanner() { return PrimaryScanner(); }
const TToken &token() { return PrimaryScanner().Token(); }

std::string shortText(const std::string &text)
{
    return text.size() > MaxShortText ? text.substr(0, MaxShortText) : text;
}

// Reads name = "value"; the value is the string token without its first and last character.
TAttribute readAttribute()
{
    TAttribute attribute;
    attribute.name = token().Value;
    attribute.hash = token().HashCode();
    scanner().match(ttToken);
    scanner().match(ttEqual);
    if (token().Typ == ttDoubleQuoteString) {
        const std::string &text = token().Value;
        attribute.value = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
    }
    scanner().match(ttDoubleQuoteString);
    return attribute;
}

// Calls apply for each attribute of the tag the scanner stands in.
template <typename Apply>
void readAttributes(Apply apply)
{
    while (token().Typ == ttToken)
        apply(readAttribute());
}

void skipAttributes()
{
    readAttributes([](const TAttribute &) {});
}

// The end of an empty element: / and >.
void endEmptyElement()
{
    scanner().match(ttSlash);
    scanner().match(ttGreater);
}

// A dialog or control name must be an identifier: letters, digits, underscores, no leading digit.
bool isIdentifier(const std::string &name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// A button caption marks its accelerator with '&' where the profile writes the first '_'.
std::string buttonCaption(std::string caption)
{
    auto pos = caption.find('_');
    if (pos != std::string::npos)
        caption[pos] = '&';
    return caption;
}

// Keywords the highlighter shows for a command or value: its first syntax word,
// plus then/else after if and xif, and case1..case16 after a switch.
void registerKeywords(const TBaseScriptItem &item, bool isCommand)
{
    if (!item.SyntaxRule)
        return;
    const std::string &keyword = item.SyntaxRule->FValue;
    KeywordList().add(keyword);
    if (!isCommand)
        return;
    if (keyword == "if" || keyword == "xif") {
        KeywordList().add("then");
        KeywordList().add("else");
    }
    if (keyword.rfind("switch", 0) == 0)
        for (int i = 1; i <= 16; ++i)
            KeywordList().add(Format("case%d", i));
}

// The closing tag of an element whose name must be present but is not compared.
void closingTag()
{
    scanner().match(ttLess);
    scanner().match(ttSlash);
    scanner().match(ttToken);
    scanner().match(ttGreater);
}

// <COMMAND attrs/> or <COMMAND attrs> <child attrs/> </[COMMAND]>
void readCommand(TProfilParser &parser)
{
    auto item = std::make_unique<TCommandItem>();
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phNAME: item->SetName(a.value); break;
        case phGROUP: item->SetCommandGroup(a.value); break;
        case phSHORTDESCRIPTION: item->SetShortDescription(a.value); break;
        case phSHORTSYNTAXHINT: item->SetShortSyntaxHint(a.value); break;
        case phHELP: item->SetUrlHelp(a.value); break;
        case phDIALOG: item->SetDialogName(a.value); break;
        case phSYNTAX:
            item->SetSyntaxString(a.value);
            Precompiler().addSyntax(a.value);
            break;
        case phCODE:
            item->SetCodeString(a.value);
            Precompiler().addCode(a.value);
            break;
        case phSCRIPTREV: item->ScriptRevision = ProfilNumber(a.value); break;
        default: parser.Log(Format("Unknown Command value %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    if (token().Typ == ttSlash) {
        endEmptyElement();
    } else {
        scanner().match(ttGreater);
        scanner().match(ttLess);
        const bool isDefault = token().HashCode() == phDEFAULT;
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            if (isDefault)
                item->DefaultValues.push_back(Format("%s=%s", a.name.c_str(), a.value.c_str()));
        });
        endEmptyElement();
        scanner().match(ttLess);
        scanner().match(ttSlash);
        if (token().Typ == ttToken)
            scanner().match(ttToken);
        scanner().match(ttGreater);
    }
    registerKeywords(*item, true);
    ScriptItems().Add(std::move(item));
}

// <PARAMETER attrs/>
void readParameter(TProfilParser &parser)
{
    auto item = std::make_unique<TParameterItem>();
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phNAME: item->SetName(a.value); break;
        case phHELP: item->SetUrlHelp(a.value); break;
        case phTYPE: item->iTypeHashCode = StringHash(UpperCase(a.value)); break;
        case phVALUE: item->Value = ProfilNumber(a.value); break;
        case phSYNTAX: item->SetSyntaxString(a.value); break;
        case phCOMMAND: item->Command = a.value; break;
        case phVALUETYPE:
            switch (StringHash(UpperCase(a.value))) {
            case 752: item->iValueType = 4; break; // LONG
            case 763: item->iValueType = 2; break; // WORD
            case 772: item->iValueType = 1; break; // BYTE
            default: break;
            }
            break;
        case phSCRIPTREV: item->ScriptRevision = ProfilNumber(a.value); break;
        default: parser.Log(Format("Unknown Parameter item %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    endEmptyElement();
    ScriptItems().Add(std::move(item));
}

// <VALUE attrs/>
void readValue(TProfilParser &parser)
{
    auto item = std::make_unique<TValueItem>();
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phNAME: item->SetName(a.value); break;
        case phHELP: item->SetUrlHelp(a.value); break;
        case phTYPE: item->iTypeHashCode = StringHash(UpperCase(a.value)); break;
        case phVALUE: item->Value = ProfilNumber(a.value); break;
        case phSYNTAX: item->SetSyntaxString(a.value); break;
        case phPARAMETER: item->Parameter = a.value; break;
        case phSCRIPTREV: item->ScriptRevision = ProfilNumber(a.value); break;
        default:
            parser.Log(Format("Unknown item for value %s: %s = %s", item->sName.c_str(), a.name.c_str(),
                              a.value.c_str()));
        }
    });
    endEmptyElement();
    registerKeywords(*item, false);
    ScriptItems().Add(std::move(item));
}

// <LISTVALUE attrs/>
void readListValue(TProfilParser &parser)
{
    TListValue listValue;
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phCODE: listValue.Code = ProfilNumber(a.value); break;
        case phVALUE: listValue.Text = a.value; break;
        case phPARAMETER: listValue.iParamHash = StringHash(UpperCase(a.value)); break;
        default: parser.Log(Format("Unknown ListValueItem %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    endEmptyElement();
    DeviceManager().AddListValue(std::move(listValue));
}

// <ERROR attrs/>
void readError(TProfilParser &parser)
{
    TError error;
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phCODE: error.number = static_cast<std::uint16_t>(ProfilNumber(a.value)); break;
        case phTEXT: error.Text = a.value; break;
        case phSHORT: error.Short = shortText(a.value); break;
        default: parser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    endEmptyElement();
    ErrorList().Add(std::move(error));
}

// Skips an element that has no place where it stands: its tag and, for a start
// tag, everything up to its matching closing tag. Stops at the end of the text.
void skipElement()
{
    int depth = 0;
    do {
        // inside a tag, after its '<'
        bool closing = false;
        if (token().Typ == ttSlash) {
            closing = true;
            scanner().match(ttSlash);
        }
        TTokenType last = ttNone;
        while (token().Typ != ttGreater && token().Typ != ttEndOfFile) {
            last = token().Typ;
            scanner().match(token().Typ);
        }
        if (token().Typ == ttEndOfFile)
            return;
        scanner().match(ttGreater);
        if (closing)
            --depth;
        else if (last != ttSlash)
            ++depth;
        if (depth <= 0)
            return;
        while (token().Typ != ttLess && token().Typ != ttEndOfFile)
            scanner().match(token().Typ);
        if (token().Typ == ttEndOfFile)
            return;
        scanner().match(ttLess);
    } while (true);
}

// <DEVICE attrs> <PARAMETER attrs/>* </name>
void readDevice(TProfilParser &parser)
{
    auto device = std::make_unique<TDevice>();
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phID: device->ID = ProfilNumber(a.value); break;
        case phNAME: device->sName = a.value; break;
        default: parser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    scanner().match(ttGreater);
    while (true) {
        scanner().match(ttLess);
        if (token().Typ == ttSlash) {
            scanner().match(ttSlash);
            scanner().match(ttToken);
            scanner().match(ttGreater);
            break;
        }
        if (token().Typ == ttToken && token().HashCode() != phPARAMETER) {
            parser.Log(Format("Unknown item \"%s\" in device \"%s\", File %s line %d", token().Value.c_str(),
                              device->sName.c_str(), scanner().FileName().c_str(), token().Line));
            skipElement();
            continue;
        }
        TDevParameter parameter;
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            switch (a.hash) {
            case phNAME:
                parameter.Name = a.value;
                parameter.iNameHash = StringHash(UpperCase(a.value));
                break;
            case phTYPE: parameter.iTypeHash = StringHash(UpperCase(a.value)); break;
            case phEEROMPOSITION: parameter.iPosition = ProfilNumber(a.value); break;
            default: parser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        endEmptyElement();
        device->addParameter(std::move(parameter));
    }
    DeviceManager().AddDevice(std::move(device));
}

// One control element of a dialog; the current token is its name.
void readControl(TProfilParser &parser, TDialog &dialog)
{
    TDialogControl control;
    switch (token().HashCode()) {
    case phEDIT: control.Kind = TControlKind::ckEdit; break;
    case phLABEL: control.Kind = TControlKind::ckLabel; break;
    case phBUTTON: control.Kind = TControlKind::ckButton; break;
    case phCOMBOBOX: control.Kind = TControlKind::ckComboBox; break;
    default: throw std::runtime_error("Not supported dialog control type");
    }
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phNAME:
            if (!isIdentifier(a.value))
                throw std::runtime_error(Format("\"%s\" is not a valid control name", a.value.c_str()));
            if (dialog.controlIndex(a.value) >= 0)
                throw std::runtime_error(Format("A control named \"%s\" already exists in dialog \"%s\"",
                                                a.value.c_str(), dialog.Name.c_str()));
            control.Name = a.value;
            break;
        case phLEFT: control.Left = ProfilNumber(a.value); break;
        case phTOP: control.Top = ProfilNumber(a.value); break;
        case phWIDTH: control.Width = ProfilNumber(a.value); break;
        case phHEIGHT: control.Height = ProfilNumber(a.value); break;
        case phCAPTION:
            if (control.Kind == TControlKind::ckLabel)
                control.Caption = a.value;
            else if (control.Kind == TControlKind::ckButton)
                control.Caption = buttonCaption(a.value);
            break;
        case phTEXT:
            if (control.Kind == TControlKind::ckEdit || control.Kind == TControlKind::ckComboBox)
                control.Text = a.value;
            break;
        case phVARIABLE: control.Variable = a.value; break;
        case phACTION:
            if (control.Kind != TControlKind::ckButton)
                break;
            switch (StringHash(UpperCase(a.value))) {
            case phOK:
                control.Action = TButtonAction::baOk;
                control.Default = true;
                break;
            case phCANCEL: control.Action = TButtonAction::baCancel; break;
            case phHELP: control.Action = TButtonAction::baHelp; break;
            default: break;
            }
            break;
        case phURL: dialog.HelpFileURL = a.value; break;
        default: parser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
        }
    });
    endEmptyElement();
    dialog.addControl(std::move(control));
}

// <DIALOG attrs> control* </name>
void readDialog(TProfilParser &parser)
{
    auto dialog = std::make_unique<TDialog>();
    scanner().match(ttToken);
    readAttributes([&](const TAttribute &a) {
        switch (a.hash) {
        case phNAME:
            if (!isIdentifier(a.value))
                throw std::runtime_error(Format("\"%s\" is not a valid dialog name", a.value.c_str()));
            if (DialogList().find(a.value))
                throw std::runtime_error(Format("A dialog named \"%s\" already exists", a.value.c_str()));
            dialog->Name = a.value;
            break;
        case phCAPTION: dialog->Caption = a.value; break;
        case phLEFT: dialog->Left = ProfilNumber(a.value); break;
        case phTOP: dialog->Top = ProfilNumber(a.value); break;
        case phWIDTH: dialog->Width = ProfilNumber(a.value); break;
        case phHEIGHT: dialog->Height = ProfilNumber(a.value); break;
        case phHELP: dialog->HelpFileURL = a.value; break;
        case phVARIABLE: dialog->Hint = a.value; break;
        default:
            parser.Log(Format("Unknown item for Dialog %s: %s = %s", dialog->Name.c_str(), a.name.c_str(),
                              a.value.c_str()));
        }
    });
    scanner().match(ttGreater);
    while (true) {
        scanner().match(ttLess);
        if (token().Typ == ttSlash) {
            scanner().match(ttSlash);
            scanner().match(ttToken);
            scanner().match(ttGreater);
            break;
        }
        readControl(parser, *dialog);
    }
    DialogList().add(std::move(dialog));
}

// The XML declaration after its '<': ? and any tokens up to the next ? and >.
void skipDeclaration()
{
    scanner().match(ttQuestion);
    while (token().Typ != ttEndOfFile) {
        if (token().Typ == ttQuestion) {
            scanner().match(ttQuestion);
            if (token().Typ == ttGreater) {
                scanner().match(ttGreater);
                return;
            }
            continue;
        }
        scanner().match(token().Typ);
    }
}

} // namespace

std::int32_t ProfilNumber(std::string_view value)
{
    auto invalid = [&]() { return std::runtime_error(Format("'%.*s' is not a valid integer value",
                                                            static_cast<int>(value.size()), value.data())); };
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
        std::string_view digits = value.substr(2, 100);
        if (digits.empty())
            throw invalid();
        std::uint32_t result = 0;
        for (char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                throw invalid();
            result = result * 16 + static_cast<std::uint32_t>(HexDigitValue(c));
        }
        return static_cast<std::int32_t>(result);
    }
    if (value.size() >= 2 && value[0] == '0' && (value[1] == 'b' || value[1] == 'B'))
        return BinStrToInt(value);
    if (!value.empty() && value[0] == '$') {
        if (value.size() == 1)
            throw invalid();
        std::uint64_t result = 0;
        for (char c : value.substr(1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                throw invalid();
            result = result * 16 + static_cast<std::uint64_t>(HexDigitValue(c));
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
    }
    const std::int64_t result = DecStrToInt64(value);
    if (result == InvalidNumber || value == "-")
        throw invalid();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result)));
}

// Walks the file: declaration, root start tag, the children, the root's closing tag.
void TProfilParser::parse()
{
    const auto start = std::chrono::steady_clock::now();
    const std::size_t itemsBefore = static_cast<std::size_t>(ScriptItems().Count()) + DialogList().count();

    scanner().match(ttLess);
    if (token().Typ == ttQuestion) {
        skipDeclaration();
        scanner().match(ttLess);
    }
    const std::string rootName = token().Value;
    scanner().match(ttToken);
    skipAttributes();
    scanner().match(ttGreater);

    while (token().Typ != ttEndOfFile) {
        scanner().match(ttLess);
        if (token().Typ == ttSlash) {
            scanner().match(ttSlash);
            if (!SameText(token().Value, rootName) || token().Typ != ttToken)
                throw std::runtime_error(Format("Root item \"%s\" not closed, File %s line %d", rootName.c_str(),
                                                scanner().FileName().c_str(), token().Line));
            break;
        }
        switch (token().HashCode()) {
        case phCOMMAND: readCommand(*this); break;
        case phPARAMETER: readParameter(*this); break;
        case phVALUE: readValue(*this); break;
        case phLISTVALUE: readListValue(*this); break;
        case phDIALOG: readDialog(*this); break;
        case phDEVICE: readDevice(*this); break;
        case phERROR: readError(*this); break;
        default:
            Log(Format("Unknown item \"%s\", File %s line %d", token().Value.c_str(), scanner().FileName().c_str(),
                       token().Line));
            scanner().match(ttLess);
        }
    }

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    Log(Format("Items: %d ", static_cast<int>(static_cast<std::size_t>(ScriptItems().Count()) + DialogList().count() - itemsBefore)));
    Log(Format("Time : %d ", static_cast<int>(elapsed)));
    Log(" ");
}

// A message and its line end; the log holds the text cut at every CR LF.
void TProfilParser::Log(std::string_view message)
{
    std::string text(message);
    text += "\r\n";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find("\r\n", begin);
        FMemo.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    if (FObserver)
        FObserver->logMessage(std::string(message));
}

void TProfilParser::showLog()
{
    if (FObserver)
        FObserver->showLog();
}

TProfilParser &ProfilParser()
{
    static TProfilParser parser;
    return parser;
}
