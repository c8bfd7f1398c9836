#include "compiler/compiler.h"

#include "compiler/codeitem.h"
#include "compiler/eerom.h"
#include "compiler/rulematcher.h"
#include "foundation/conversions.h"
#include "language/devicemanager.h"
#include "language/profilfile.h"
#include "language/rule.h"
#include "language/scriptitemlist.h"
#include "language/symboltable.h"
#include "language/typecodes.h"

#include <cctype>

namespace {

// The message text without its trailing line breaks.
std::string_view withoutLineEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A line of the message list that is a message of that kind, naming the
// line and column (-1 and 0 when none).
TListedMessage listedAs(TCompilerMessageKind kind, int line = -1, int column = 0)
{
    TListedMessage message;
    message.hasKind = true;
    message.kind = kind;
    message.line = line;
    message.column = column;
    return message;
}

// The line and column of the script text that an exception's message names.
TNamedPosition namedBy(const std::exception &error)
{
    if (const auto *scriptError = dynamic_cast<const EScriptError *>(&error))
        return scriptError->Named();
    if (const auto *compileError = dynamic_cast<const ECompile *>(&error))
        return compileError->Named();
    return {};
}

// An error of the message list for the exception: it names the line (and
// column) its text names, if any.
TListedMessage listedError(const std::exception &error)
{
    const TNamedPosition named = namedBy(error);
    return named.Line > 0 ? listedAs(TCompilerMessageKind::Error, named.Line, named.Column)
                          : listedAs(TCompilerMessageKind::Error);
}

// The precompiler hands its messages over as texts; the line a text names
// follows its "Line " ("[Error] Line 5: ...", "[Note] Line 12: ...").
TListedMessage listedPrecompilerMessage(TCompilerMessageKind kind, std::string_view text)
{
    const std::size_t at = text.find("Line ");
    if (at == std::string_view::npos)
        return listedAs(kind);
    int line = 0;
    bool any = false;
    for (std::size_t pos = at + 5; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
        line = line * 10 + (text[pos] - '0');
        any = true;
    }
    return any ? listedAs(kind, line) : listedAs(kind);
}

// A note or warning as the list shows it: "[Note] Line 12: text" with its
// line, "... Pass 3: text" in pass 3. The text ends at a NUL character.
std::string ListedMessage(std::string_view prefix, int pass, int line, const std::string &text)
{
    const std::string_view shown(text.c_str());
    std::string listed;
    listed.reserve(prefix.size() + shown.size() + 20);
    listed += prefix;
    if (pass == 3) {
        listed += "Pass 3: ";
    } else {
        listed += "Line ";
        listed += std::to_string(line);
        listed += ": ";
    }
    listed += shown;
    listed += "\r\n";
    return listed;
}

} // namespace

TCompiler::TCompiler(TCompilation &compilation) : FCompilation(compilation)
{
    FPreviousSink = FCompilation.CompileState().Messages;
    FCompilation.CompileState().Messages = this;
}

TCompiler::~TCompiler()
{
    if (FCompilation.CompileState().Messages == this)
        FCompilation.CompileState().Messages = FPreviousSink;
}

TEEROM &TCompiler::Image()
{
    if (FImage)
        return *FImage;
    if (!FOwnImage)
        FOwnImage = std::make_unique<TEEROM>();
    return *FOwnImage;
}

void TCompiler::SetPass(int pass)
{
    FCompilation.CompileState().FPass = pass;
    if (FObserver)
        FObserver->progress();
}

void TCompiler::Stop()
{
    fCompilerStop = true;
}

const std::string &TCompiler::FileName() const
{
    return FCompilation.PrimaryScanner().FileName();
}

int TCompiler::TokenLine() const
{
    return FCompilation.PrimaryScanner().Token().Line;
}

double TCompiler::ElapsedSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - fStarttick).count();
}

void TCompiler::addMessage(TCompilerMessage message)
{
    if (!FObserver)
        return;
    message.text = withoutLineEnd(message.text);
    FObserver->message(message);
}

// Notes and warnings are counted always and listed, by pass, when their
// option ("Show notes", "Show warnings") is on.
void TCompiler::Note(const std::string &text)
{
    ++FNotes;
    noteOrWarning(TCompilerMessageKind::Note, ShowNotes, "[Note] ", text);
}

void TCompiler::Warning(const std::string &text)
{
    ++FWarnings;
    noteOrWarning(TCompilerMessageKind::Warning, ShowWarnings, "{Warning} ", text);
}

void TCompiler::noteOrWarning(TCompilerMessageKind kind, bool shown, std::string_view prefix, const std::string &text)
{
    const int pass = Pass();
    const bool listed = shown && pass >= 1 && pass <= 3;
    int line = 0;
    if (listed) {
        if (pass != 3)
            line = pass == 1 ? FCompilation.PrimaryScanner().Line() : FCompilation.CompileState().SourceLine;
        FMessages.InsertAtCaret(ListedMessage(prefix, pass, line, text),
                                pass == 3 ? listedAs(kind) : listedAs(kind, line));
    }
    addMessage({kind, line, 0, text, listed});
}

// Counts and lists the exception that ended pass 1. Script and compile errors
// end with a line break already; any other message (an image that outgrew its
// space, for one) gets one, so that the next message starts a line of its own.
void TCompiler::reportError(const std::exception &error, int line, int column)
{
    ++FErrors;
    std::string text = std::string("[Error] ") + error.what();
    if (text.back() != '\n' && text.back() != '\r')
        text += "\r\n";
    FMessages.InsertAtCaret(text, listedError(error));
    TCompilerMessage message{TCompilerMessageKind::Error, line, column, error.what(), true};
    const TNamedPosition named = namedBy(error);
    message.namedLine = named.Line;
    message.namedColumn = named.Column;
    addMessage(std::move(message));
    if (FObserver)
        FObserver->progress();
}

void TCompiler::prepareCompile()
{
    FCompilation.TakeScannerEvents();
    FCompilation.PrimaryScanner().SetFileName("");
    FCompilation.SymbolTable().clear();
    ShowProgress = true;
    SetVariablesMustExist(true);
}

bool TCompiler::run(std::string_view text)
{
    fCompilerStop = false;
    fText = text;
    // However run ends, the scanner lets go of the caller's text, which is theirs again.
    struct TReleaseText {
        TCompiler &compiler;
        ~TReleaseText()
        {
            compiler.FCompilation.PrimaryScanner().ReleaseText();
            compiler.fText = {};
        }
    } releaseText{*this};
    FCompilation.TakeScannerEvents();
    FCompilation.SymbolTable().clear();
    FCompilation.VarTable().clear();
    FCompilation.ClearRuleResults();
    fStarttick = std::chrono::steady_clock::now();
    FCompilation.CompileState().Messages = this;
    SetPass(0);
    FNotes = FWarnings = FErrors = 0;
    FMessages.clear();
    if (FObserver)
        FObserver->progress();
    if (FObserver)
        FObserver->compileStarted();

    if (preErrors) {
        for (std::size_t i = 0; i < preErrors->size(); ++i) {
            const std::string &line = (*preErrors)[i];
            TListedMessage listedLine = listedPrecompilerMessage(TCompilerMessageKind::Error, line);
            listedLine.text = line;
            FMessages.Add(std::move(listedLine));
            TCompilerMessage message{TCompilerMessageKind::Error, 0, 0, line, true};
            message.precompilerIndex = static_cast<int>(i);
            addMessage(std::move(message));
        }
        FErrors = static_cast<std::int32_t>(preErrors->size());
    }
    if (prewarnings && (ShowNotes || ShowWarnings)) {
        for (std::size_t i = 0; i < prewarnings->size(); ++i) {
            const std::string &line = (*prewarnings)[i];
            TCompilerMessage message{TCompilerMessageKind::Warning, 0, 0, line, true};
            message.precompilerIndex = static_cast<int>(i);
            if (Contains(line, "Warning")) {
                ++FWarnings;
            } else if (Contains(line, "Note")) {
                ++FNotes;
                message.kind = TCompilerMessageKind::Note;
            } else {
                continue;
            }
            TListedMessage listedLine = listedPrecompilerMessage(message.kind, line);
            listedLine.text = line;
            FMessages.Add(std::move(listedLine));
            addMessage(std::move(message));
        }
    }

    try {
        if (FErrors == 0) {
            iCode = std::make_unique<TCode>(FCompilation);
            iCode->ThisDate = compileDate ? *compileDate : TCodeDate::Now();
            iCode->InitCoding(Image());
            auto placeholder = std::make_unique<TCodeItem>(FCompilation);
            placeholder->LineNumber = 0;
            iCode->Add(std::move(placeholder));
            Pass1();
            pass2();
            Pass3();
            iCode->FinishCoding();
            for (const std::string &name : FCompilation.VarTable().getUnusedVarNames())
                Warning(name + " - Variable declared but not used.");
        }
        if (FErrors > 0) {
            FMessages.Add({"Compilation not succcessful, no code generated."});
        } else {
            FMessages.Add({Format("Compilation successful, %d bytes code generated.", Image().UseSize())});
            FMessages.Add({Format("User RAM usage: %d bytes ", iCode->UserRamUsage())});
            FMessages.CaretToLastLine();
        }
    } catch (const std::exception &error) {
        // An error of pass 2 or pass 3 ends the compilation.
        ++FErrors;
        FMessages.InsertAtCaret(std::string("[Error] ") + error.what() + "\r\n", listedError(error));
        addMessage({TCompilerMessageKind::Error, Pass() == 2 ? FCompilation.CompileState().SourceLine : 0, 0,
                    error.what(), true});
    }
    if (FObserver)
        FObserver->progress();
    active = false;
    if (FObserver)
        FObserver->compileFinished();
    return false;
}

// Matches every line against the catalogue's commands and lays out their code.
// The first error ends the pass; the lines before it keep their code.
void TCompiler::Pass1()
{
    SetPass(1);
    TProfilFile &scanner = FCompilation.PrimaryScanner();
    try {
        scanner.SetTextView(fText);
        while (scanner.FToken.Typ != ttEndOfFile && !fCompilerStop) {
            const TCommandItem *command = FCompilation.ScriptItems().FindItem(scanner.FToken.Value);
            if (!command || !command->SyntaxRule)
                throw EScriptError::CreateFmt(FCompilation, "Unknown command \"%s\"", scanner.FToken.Value);
            const TRule &rule = *command->SyntaxRule;
            TRuleMatcher matcher(FCompilation);
            matcher.Results(rule).optionalcount = 0;
            const int line = scanner.FToken.Line;
            FCompilation.CompileState().SourceLine = line;
            matcher.Parse(rule);
            if (command->hasCode()) {
                auto item = std::make_unique<TCodeItem>(FCompilation);
                item->LineNumber = line;
                const TRuleResults &results = matcher.Results(matcher.Root(rule));
                item->LabelName = FCompilation.Intern(results.LabelName);
                item->OptionalCodeCreation = results.OptionalCodeScanned;
                iCode->AddAndLayOut(std::move(item), *command->iCodeTemplate);
            }
            if (FObserver)
                FObserver->processMessages();
        }
    } catch (const std::exception &error) {
        reportError(error, scanner.FToken.Line, scanner.FToken.Position);
    }
}

// Gives each variable its user-RAM address in declaration order. The first four
// bytes are reserved; a byte variable takes two bytes and lives in the second
// (low-order) one.
void TCompiler::placeVariables()
{
    FNecessaryUserRam = 4;
    TSymbolTable &table = FCompilation.SymbolTable();
    for (int i = 0; i < table.Count(); ++i) {
        auto *variable = dynamic_cast<TVariableSymbol *>(table.GetItems(i));
        if (!variable)
            continue;
        std::int32_t size = 1;
        switch (variable->iTypeHashCode) {
        case tcLONG:
        case tcFLOAT:
            size = 4;
            break;
        case tcWORD:
            size = 2;
            break;
        case tcBYTE:
            ++FNecessaryUserRam;
            size = 1;
            break;
        case tcBUFFER:
            size = variable->Size;
            break;
        case tcVOID:
            size = 0;
            break;
        default:
            size = 1;
            Warning("Using default size 1 byte");
            break;
        }
        variable->Value = FNecessaryUserRam;
        variable->Size = size;
        FNecessaryUserRam += size;
    }
}

// Places the variables and completes every command; errors leave to run.
void TCompiler::pass2()
{
    SetPass(2);
    placeVariables();
    iCode->Pass2([this] {
        if (FObserver)
            FObserver->processMessages();
    });
    iCode->SetUserRamUsage(FNecessaryUserRam);
}

// Checks code and data sizes against the selected device.
void TCompiler::Pass3()
{
    SetPass(3);
    const TDevice *device = FCompilation.ConnectedDevice();
    if (!device) {
        Note("No target device information; not checking memory constraints.");
        return;
    }
    const std::uint16_t maxCode = device->GetMaxCodeLen();
    if (maxCode == 0) {
        Note("Device has no memory size information, do not check script size!");
        return;
    }
    if (maxCode < iCode->NextCodeAddress())
        throw ECompile::CreateFmt("Script (%d bytes) exceeds target limits (%d byte).", iCode->NextCodeAddress(),
                                  static_cast<int>(maxCode));
    const std::uint16_t maxData = device->GetMaxDataLen();
    if (maxData < FNecessaryUserRam)
        throw ECompile::CreateFmt("Declared variables (%d bytes) are larger than target memory (%d byte).",
                                  FNecessaryUserRam, static_cast<int>(maxData));
}
