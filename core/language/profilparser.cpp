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

#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/dialoglist.h"
#include "language/errorlist.h"
#include "language/keywordlist.h"
#include "language/language.h"
#include "language/profilfile.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/typecodes.h"

namespace {

// Upper bound on the length of an error's short text; shortText cuts longer values to their first
// 255 characters.
constexpr std::size_t MaxShortText = 255;

// One name = "value" pair of a tag; hash is the name token's HashCode (its upper-case hash), so
// the readers switch on it against the ph constants, and value is the text without its enclosing
// quotes.
struct TAttribute {
    std::string name;
    std::uint32_t hash = 0;
    std::string value;
};

// A text of 300 characters comes back as its first 255; a text of at most 255 characters comes
// back unchanged.
std::string shortText(const std::string &text)
{
    return text.size() > MaxShortText ? text.substr(0, MaxShortText) : text;
}

// A dialog or control name must be an identifier: letters, digits, underscores, no leading digit.
bool isIdentifier(const std::string &name)
{
    // Letters here are ASCII only, so a name with an umlaut fails, although the scanner lets
    // umlauts start an identifier; "1abc" and "" fail, while "_a1" passes.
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
    // Only the first underscore becomes '&': "_Save_As" turns into "&Save_As", and a caption
    // without '_' is returned unchanged.
    auto pos = caption.find('_');
    if (pos != std::string::npos)
        caption[pos] = '&';
    return caption;
}

// Reads the elements of one profile file from the language's primary scanner
// into its tables.
class TProfilReader {
public:
    // Both are held by reference, so the language and the parser must outlive the reader.
    TProfilReader(TLanguage &language, TProfilParser &parser) : FLanguage(language), FParser(parser) {}

    // The declaration, the root start tag, the children, the root's closing tag.
    void readFile();

private:
    // Every step reads and advances the language's primary scanner; the reader keeps no scanner of
    // its own.
    TProfilFile &scanner() { return FLanguage.PrimaryScanner(); }
    // A reference to the scanner's current token, which each match overwrites, so anything needed
    // later must be copied before the next match.
    const TToken &token() { return FLanguage.PrimaryScanner().Token(); }

    // Reads name = "value"; the value is the string token without its first and last character.
    TAttribute readAttribute()
    {
        // Name and hash are copied before match(ttToken), because that call replaces the current
        // token with the '='.
        TAttribute attribute;
        attribute.name = token().Value;
        attribute.hash = token().HashCode();
        scanner().match(ttToken);
        scanner().match(ttEqual);
        // When the token after '=' is not a string, the value stays empty and the match below
        // throws with file, line and column.
        if (token().Typ == ttDoubleQuoteString) {
            const std::string &text = token().Value;
            // For the token "abc" (quotes included) the value is abc; a token shorter than two
            // characters gives an empty value.
            attribute.value = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
        }
        scanner().match(ttDoubleQuoteString);
        return attribute;
    }

    // Calls apply for each attribute of the tag the scanner stands in.
    template <typename Apply>
    void readAttributes(Apply apply)
    {
        // Stops at the first token that is not an identifier (normally / or >) and leaves it for
        // the caller; a repeated attribute is applied again, so for plain assignments the later
        // one wins.
        while (token().Typ == ttToken)
            apply(readAttribute());
    }

    void skipAttributes()
    {
        // The attributes are still parsed, so a malformed name = "value" pair throws here as well.
        readAttributes([](const TAttribute &) {});
    }

    // The end of an empty element: / and >.
    void endEmptyElement()
    {
        // Each match throws when the token differs, which makes a start tag written where an empty
        // element belongs an error.
        scanner().match(ttSlash);
        scanner().match(ttGreater);
    }

    // Keywords the highlighter shows for a command or value: its first syntax word,
    // plus then/else after if and xif, and case1..case16 after a switch.
    void registerKeywords(const TBaseScriptItem &item, bool isCommand)
    {
        // An item without a syntax rule adds no keyword at all.
        if (!item.SyntaxRule)
            return;
        const std::string &keyword = item.SyntaxRule->FValue;
        FLanguage.KeywordList().add(keyword);
        // Values register only their first syntax word; the extra words below are for commands.
        if (!isCommand)
            return;
        if (keyword == "if" || keyword == "xif") {
            FLanguage.KeywordList().add("then");
            FLanguage.KeywordList().add("else");
        }
        // Any first word that starts with "switch" registers case1 through case16.
        if (keyword.rfind("switch", 0) == 0)
            for (int i = 1; i <= 16; ++i)
                FLanguage.KeywordList().add(Format("case%d", i));
    }

    // <COMMAND attrs/> or <COMMAND attrs> <child attrs/> </[COMMAND]>
    void readCommand()
    {
        // The item is owned here and reaches ScriptItems only at the end, so a throw before that
        // point drops it.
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
            // The syntax text is both parsed into the item through the rule scanner and handed to
            // the language as it was written.
            case phSYNTAX:
                item->SetSyntaxString(FLanguage.RuleScanner(), a.value);
                FLanguage.addCommandSyntax(a.value);
                break;
            case phCODE:
                item->SetCodeString(FLanguage.RuleScanner(), a.value);
                FLanguage.addCommandCode(a.value);
                break;
            // ProfilNumber throws for a value that is no integer, which aborts the whole file.
            case phSCRIPTREV: item->ScriptRevision = ProfilNumber(a.value); break;
            // Unknown attributes are only logged; reading goes on.
            default: FParser.Log(Format("Unknown Command value %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        // A '/' after the attributes means the empty form; otherwise exactly one child element
        // must follow before the closing tag, and a second child makes the match(ttSlash) below
        // throw.
        if (token().Typ == ttSlash) {
            endEmptyElement();
        } else {
            scanner().match(ttGreater);
            scanner().match(ttLess);
            // Checked before the name is consumed; the attributes of a child with any other name
            // are read and dropped.
            const bool isDefault = token().HashCode() == phDEFAULT;
            scanner().match(ttToken);
            readAttributes([&](const TAttribute &a) {
                if (isDefault)
                    item->DefaultValues.push_back(Format("%s=%s", a.name.c_str(), a.value.c_str()));
            });
            endEmptyElement();
            scanner().match(ttLess);
            scanner().match(ttSlash);
            // The closing tag's name is optional and not compared, so both </> and </COMMAND>
            // close the command.
            if (token().Typ == ttToken)
                scanner().match(ttToken);
            scanner().match(ttGreater);
        }
        // Keywords are registered before the move below, which leaves item empty.
        registerKeywords(*item, true);
        FLanguage.ScriptItems().Add(std::move(item));
    }

    // The attributes a parameter and a value share; false for any other.
    template <typename TItem> bool readSharedAttribute(TItem &item, const TAttribute &a)
    {
        // Returns true when the attribute was handled, so the caller neither logs it nor looks at
        // it again.
        switch (a.hash) {
        case phNAME: item.SetName(a.value); return true;
        case phHELP: item.SetUrlHelp(a.value); return true;
        // TYPE is kept only as the hash of its upper-cased text, so "long" and "LONG" give the
        // same code.
        case phTYPE: item.iTypeHashCode = StringHash(UpperCase(a.value)); return true;
        case phVALUE: item.Value = ProfilNumber(a.value); return true;
        case phSYNTAX: item.SetSyntaxString(FLanguage.RuleScanner(), a.value); return true;
        case phSCRIPTREV: item.ScriptRevision = ProfilNumber(a.value); return true;
        default: return false;
        }
    }

    // <PARAMETER attrs/>
    void readParameter()
    {
        auto item = std::make_unique<TParameterItem>();
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            if (readSharedAttribute(*item, a))
                return;
            switch (a.hash) {
            case phCOMMAND: item->Command = a.value; break;
            case phVALUETYPE:
                // LONG, WORD and BYTE map to their sizes in bytes (4, 2, 1); any other text leaves
                // iValueType as it was and is not logged.
                switch (StringHash(UpperCase(a.value))) {
                case tcLONG: item->iValueType = 4; break;
                case tcWORD: item->iValueType = 2; break;
                case tcBYTE: item->iValueType = 1; break;
                default: break;
                }
                break;
            default: FParser.Log(Format("Unknown Parameter item %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        endEmptyElement();
        FLanguage.ScriptItems().Add(std::move(item));
    }

    // <VALUE attrs/>
    void readValue()
    {
        // The log line below can name the value only if its NAME attribute came earlier in the
        // tag.
        auto item = std::make_unique<TValueItem>();
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            if (readSharedAttribute(*item, a))
                return;
            switch (a.hash) {
            case phPARAMETER: item->Parameter = a.value; break;
            default:
                FParser.Log(Format("Unknown item for value %s: %s = %s", item->sName.c_str(), a.name.c_str(),
                                  a.value.c_str()));
            }
        });
        endEmptyElement();
        // Called with false, so only the first syntax word becomes a keyword.
        registerKeywords(*item, false);
        FLanguage.ScriptItems().Add(std::move(item));
    }

    // <LISTVALUE attrs/>
    void readListValue()
    {
        // A plain value filled from the attributes and moved into the device manager; PARAMETER is
        // kept as the hash of its upper-cased text.
        TListValue listValue;
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            switch (a.hash) {
            case phCODE: listValue.Code = ProfilNumber(a.value); break;
            case phVALUE: listValue.Text = a.value; break;
            case phPARAMETER: listValue.iParamHash = StringHash(UpperCase(a.value)); break;
            default: FParser.Log(Format("Unknown ListValueItem %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        endEmptyElement();
        FLanguage.DeviceManager().AddListValue(std::move(listValue));
    }

    // <ERROR attrs/>
    void readError()
    {
        TError error;
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            switch (a.hash) {
            // The number is cut to its low 16 bits: CODE="65541" (0x10005) gives error number 5.
            case phCODE: error.number = static_cast<std::uint16_t>(ProfilNumber(a.value)); break;
            case phTEXT: error.Text = a.value; break;
            // Short is capped at MaxShortText characters; Text is kept whole.
            case phSHORT: error.Short = shortText(a.value); break;
            default: FParser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        endEmptyElement();
        FLanguage.ErrorList().Add(std::move(error));
    }

    // Skips an element that has no place where it stands: its tag and, for a start
    // tag, everything up to its matching closing tag. Stops at the end of the text.
    void skipElement()
    {
        // Entered with the token after '<'; depth counts open start tags, so for <X><Y/></X> X
        // raises it to 1, the empty Y leaves it at 1 and </X> brings it to 0, ending just after
        // that closing '>'; a lone <X/> returns at once.
        int depth = 0;
        do {
            // inside a tag, after its '<'
            bool closing = false;
            if (token().Typ == ttSlash) {
                closing = true;
                scanner().match(ttSlash);
            }
            TTokenType last = ttNone;
            // match(token().Typ) always succeeds and serves only to advance; last records the
            // token before '>', so a '/' there marks an empty element.
            while (token().Typ != ttGreater && token().Typ != ttEndOfFile) {
                last = token().Typ;
                scanner().match(token().Typ);
            }
            // At the end of the text the element is left unfinished without an error; the caller's
            // next match decides what happens.
            if (token().Typ == ttEndOfFile)
                return;
            scanner().match(ttGreater);
            if (closing)
                --depth;
            else if (last != ttSlash)
                ++depth;
            if (depth <= 0)
                return;
            // Tokens between tags are skipped up to the next '<'.
            while (token().Typ != ttLess && token().Typ != ttEndOfFile)
                scanner().match(token().Typ);
            if (token().Typ == ttEndOfFile)
                return;
            scanner().match(ttLess);
        } while (true);
    }

    // <DEVICE attrs> <PARAMETER attrs/>* </name>
    void readDevice()
    {
        // The device reaches the device manager only after its closing tag; a throw in between
        // drops it.
        auto device = std::make_unique<TDevice>();
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            switch (a.hash) {
            case phID: device->ID = ProfilNumber(a.value); break;
            case phNAME: device->sName = a.value; break;
            default: FParser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        // The device tag must end with '>', so an empty <DEVICE .../> makes this match throw.
        scanner().match(ttGreater);
        while (true) {
            // Each turn starts at a child's '<'; a closing tag's name is required but not compared
            // with the device's.
            scanner().match(ttLess);
            if (token().Typ == ttSlash) {
                scanner().match(ttSlash);
                scanner().match(ttToken);
                scanner().match(ttGreater);
                break;
            }
            // Other named children are logged and skipped with their content; a token after '<'
            // that is no identifier reaches the parameter path, where match(ttToken) throws.
            if (token().Typ == ttToken && token().HashCode() != phPARAMETER) {
                FParser.Log(Format("Unknown item \"%s\" in device \"%s\", File %s line %d", token().Value.c_str(),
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
                // EEROMPOSITION gives the parameter's position as a number; a value that is no
                // integer throws.
                case phEEROMPOSITION: parameter.iPosition = ProfilNumber(a.value); break;
                default: FParser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
                }
            });
            endEmptyElement();
            device->addParameter(std::move(parameter));
        }
        FLanguage.DeviceManager().AddDevice(std::move(device));
    }

    // One control element of a dialog; the current token is its name.
    void readControl(TDialog &dialog)
    {
        // The control kind comes from the element name's hash; any name other than EDIT, LABEL,
        // BUTTON or COMBOBOX throws and aborts the file.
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
                // A control name must be an identifier and unique within its dialog; uniqueness is
                // checked against the controls already added, since controlIndex is not negative
                // for a known name.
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
                // CAPTION is used only by labels and buttons (buttons get the '&' accelerator);
                // edits and combo boxes ignore it silently.
                if (control.Kind == TControlKind::ckLabel)
                    control.Caption = a.value;
                else if (control.Kind == TControlKind::ckButton)
                    control.Caption = buttonCaption(a.value);
                break;
            case phTEXT:
                // TEXT is used only by edits and combo boxes and ignored for the other kinds.
                if (control.Kind == TControlKind::ckEdit || control.Kind == TControlKind::ckComboBox)
                    control.Text = a.value;
                break;
            case phVARIABLE: control.Variable = a.value; break;
            case phACTION:
                // ACTION counts only on buttons; it is matched case-insensitively through the
                // upper-case hash, and an unknown action text leaves the button's action as it
                // was.
                if (control.Kind != TControlKind::ckButton)
                    break;
                switch (StringHash(UpperCase(a.value))) {
                case phOK:
                    control.Action = TButtonAction::baOk;
                    // An OK button also becomes the dialog's default button.
                    control.Default = true;
                    break;
                case phCANCEL: control.Action = TButtonAction::baCancel; break;
                case phHELP: control.Action = TButtonAction::baHelp; break;
                default: break;
                }
                break;
            // A URL on a control sets the help URL of the whole dialog.
            case phURL: dialog.HelpFileURL = a.value; break;
            default: FParser.Log(Format("Unknown item %s = %s", a.name.c_str(), a.value.c_str()));
            }
        });
        endEmptyElement();
        dialog.addControl(std::move(control));
    }

    // <DIALOG attrs> control* </name>
    void readDialog()
    {
        // The dialog joins the dialog list only after its closing tag; a throw before that point
        // drops it.
        auto dialog = std::make_unique<TDialog>();
        scanner().match(ttToken);
        readAttributes([&](const TAttribute &a) {
            switch (a.hash) {
            case phNAME:
                // Dialog names must be identifiers and unique across every dialog loaded so far,
                // including those from earlier files.
                if (!isIdentifier(a.value))
                    throw std::runtime_error(Format("\"%s\" is not a valid dialog name", a.value.c_str()));
                if (FLanguage.DialogList().find(a.value))
                    throw std::runtime_error(Format("A dialog named \"%s\" already exists", a.value.c_str()));
                dialog->Name = a.value;
                break;
            case phCAPTION: dialog->Caption = a.value; break;
            case phLEFT: dialog->Left = ProfilNumber(a.value); break;
            case phTOP: dialog->Top = ProfilNumber(a.value); break;
            case phWIDTH: dialog->Width = ProfilNumber(a.value); break;
            case phHEIGHT: dialog->Height = ProfilNumber(a.value); break;
            case phHELP: dialog->HelpFileURL = a.value; break;
            // VARIABLE on the dialog itself is stored as its Hint.
            case phVARIABLE: dialog->Hint = a.value; break;
            default:
                // Names the dialog only if its NAME attribute came earlier in the tag.
                FParser.Log(Format("Unknown item for Dialog %s: %s = %s", dialog->Name.c_str(), a.name.c_str(),
                                  a.value.c_str()));
            }
        });
        scanner().match(ttGreater);
        while (true) {
            // Each child is either a closing tag (whose name is not compared) or a control;
            // readControl throws for any other element name.
            scanner().match(ttLess);
            if (token().Typ == ttSlash) {
                scanner().match(ttSlash);
                scanner().match(ttToken);
                scanner().match(ttGreater);
                break;
            }
            readControl(*dialog);
        }
        FLanguage.DialogList().add(std::move(dialog));
    }

    // The XML declaration after its '<': ? and any tokens up to the next ? and >.
    void skipDeclaration()
    {
        // Entered at the '?' after '<'; a '?' not followed by '>' does not end the declaration.
        scanner().match(ttQuestion);
        // Reaching the end of the text returns quietly; readFile's following match(ttLess) then
        // throws.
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


    TLanguage &FLanguage;
    TProfilParser &FParser;
};

void TProfilReader::readFile()
{
    const auto start = std::chrono::steady_clock::now();
    // Counts script items and dialogs only; devices, list values and errors do not enter the
    // logged item count.
    const auto itemCount = [this] {
        return static_cast<std::size_t>(FLanguage.ScriptItems().Count()) + FLanguage.DialogList().count();
    };
    const std::size_t itemsBefore = itemCount();

    // The scanner must already stand at the file's first token, and that token must be '<',
    // otherwise match throws.
    scanner().match(ttLess);
    if (token().Typ == ttQuestion) {
        skipDeclaration();
        scanner().match(ttLess);
    }
    // Copied before the match replaces the token; it is compared with the closing tag later.
    const std::string rootName = token().Value;
    scanner().match(ttToken);
    // The root's attributes are read and dropped.
    skipAttributes();
    scanner().match(ttGreater);

    // Ends at the root's closing tag or at the end of the text; a file that ends without the
    // closing tag finishes here without an error.
    while (token().Typ != ttEndOfFile) {
        scanner().match(ttLess);
        if (token().Typ == ttSlash) {
            scanner().match(ttSlash);
            // The closing name is compared case-insensitively with the root's; after the break,
            // anything that follows the root's closing tag is not read.
            if (!SameText(token().Value, rootName) || token().Typ != ttToken)
                throw std::runtime_error(Format("Root item \"%s\" not closed, File %s line %d", rootName.c_str(),
                                                scanner().FileName().c_str(), token().Line));
            break;
        }
        switch (token().HashCode()) {
        case phCOMMAND: readCommand(); break;
        case phPARAMETER: readParameter(); break;
        case phVALUE: readValue(); break;
        case phLISTVALUE: readListValue(); break;
        case phDIALOG: readDialog(); break;
        case phDEVICE: readDevice(); break;
        case phERROR: readError(); break;
        // Any other element name is written to the log with its file and line.
        default:
            FParser.Log(Format("Unknown item \"%s\", File %s line %d", token().Value.c_str(),
                               scanner().FileName().c_str(), token().Line));
            scanner().match(ttLess);
        }
    }

    // Milliseconds from the steady clock, so changes of the wall clock do not affect the logged
    // time.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The difference of the two counts: 120 items before and 150 after logs "Items: 30".
    FParser.Log(Format("Items: %d ", static_cast<int>(itemCount() - itemsBefore)));
    FParser.Log(Format("Time : %d ", static_cast<int>(elapsed)));
    FParser.Log(" ");
}

} // namespace

// Accepts 0x/0X hex, 0b/0B binary, $ hex and decimal; every form ends as the low 32 bits read as a
// signed number, and nothing is trimmed, so " 12" goes to the decimal reader as it is.
std::int32_t ProfilNumber(std::string_view value)
{
    auto invalid = [&]() { return std::runtime_error(Format("'%.*s' is not a valid integer value",
                                                            static_cast<int>(value.size()), value.data())); };
    // Hex digits accumulate in 32 bits: "0xFFFFFFFF" gives -1, and a bare "0x" or a non-hex digit
    // throws.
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
    // The $ form accumulates in 64 bits and keeps the low 32: "$100000001" gives 1, and a lone "$"
    // throws.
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
    // InvalidNumber is the decimal reader's failure value; a lone "-" is refused as well.
    const std::int64_t result = DecStrToInt64(value);
    if (result == InvalidNumber || value == "-")
        throw invalid();
    // Truncated the same way: "4294967297" gives 1, while "-1" stays -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result)));
}

// Walks the file and writes the counts of what it registered to the log.
void TProfilParser::parse()
{
    // A fresh reader per call; it reads from the language's primary scanner, whose current token
    // must be the file's first '<'.
    TProfilReader(FLanguage, *this).readFile();
}

// A message and its line end; the log holds the text cut at every CR LF.
void TProfilParser::Log(std::string_view message)
{
    // The added CR LF makes the split end on an empty tail: "a\r\nb" becomes "a\r\nb\r\n" and
    // yields the lines "a" and "b", and an empty message yields one empty line.
    std::string text(message);
    text += "\r\n";
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find("\r\n", begin);
        FMemo.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    // The observer, when one is set, gets the message unsplit and without the added line end.
    if (FObserver)
        FObserver->logMessage(std::string(message));
}

void TProfilParser::showLog()
{
    // Without an observer nothing is shown; the collected lines stay in FMemo.
    if (FObserver)
        FObserver->showLog();
}
