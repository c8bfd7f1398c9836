#pragma once
// The precompiler: include files, defines and conditional sections, the declared
// variables with their generated constants, and the expansion of compound
// statements into the plain script lines that the compiler compiles.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/conversions.h"
#include "precompiler/includefiles.h"
#include "precompiler/linestore.h"
#include "precompiler/nameindex.h"
#include "precompiler/sourcemap.h"

// What the precompiler asks of the command catalogue.
class IPrecompilerCatalogue {
public:
    virtual ~IPrecompilerCatalogue() = default;
    // Whether a catalogue command begins with this keyword (ignoring case).
    [[nodiscard]] virtual bool IsCommand(std::string_view keyword) const = 0;
    // The operand width (iValueType) of the first parameter item that begins with
    // the first word of the text; nothing when there is none.
    [[nodiscard]] virtual std::optional<std::uint32_t> ParamValueType(std::string_view text) const = 0;
    // The SYNTAX and CODE texts of the commands in load order (entry k of each
    // list belongs to the same command as long as every command has both).
    [[nodiscard]] virtual const std::vector<std::string> &CommandSyntaxTexts() const = 0;
    [[nodiscard]] virtual const std::vector<std::string> &CommandCodeTexts() const = 0;
};

// Receives what the precompiler shows outside its message lists.
class IPrecompilerEvents {
public:
    virtual ~IPrecompilerEvents() = default;
    // A message box text (" Too much Constants defined: ...").
    virtual void ShowMessage(const std::string &text) = 0;
};

// The most variables (declared and generated together) the variable list keeps.
inline constexpr std::size_t MaxPrecompilerVariables = 1501;
// The deepest chain of include files that is expanded.
inline constexpr int MaxIncludeDepth = 32;
// Bounds of the text the directive stage builds, so that a few lines of
// includes or defines that multiply each other cannot take all memory and
// time: the most lines, the most characters in all, and the longest line
// after the defines are replaced.
inline constexpr std::size_t MaxPrecompiledLines = 1000000;
inline constexpr std::size_t MaxPrecompiledTextSize = 64 * 1024 * 1024;
inline constexpr std::size_t MaxPrecompiledLineLength = 1024 * 1024;

class Tprecompile {
public:
    Tprecompile();
    ~Tprecompile();
    Tprecompile(const Tprecompile &) = delete;
    Tprecompile &operator=(const Tprecompile &) = delete;

    // Directive stage: includes, // comments, defines and conditional sections of
    // the editor text; the result is left in workLines, errors go to preErrors.
    // Starts the source map of the text.
    void make_include(std::string_view text);
    // Instead of the directive stage: the editor text's lines go to workLines as
    // they are. Starts the source map of the text.
    void split_text(std::string_view text);
    // Rebuilds the variable list from workLines; throws for a BUFFER size
    // that does not fit 32 bits.
    void scanvars();
    // Expands the compound statements of the text into expandedText (one line
    // each, ending with CR LF) and places the generated constants after the header.
    // The text is the script itself: the source map starts anew.
    void ExpandStatements(std::string_view text);
    // The same for a text whose lines came from the given origins (one for
    // each line, see lineorigins.h); the source map gets the output's lines.
    void ExpandStatements(std::string_view text, const std::vector<TSourceLine> &origins);
    // Joins a multi-line if statement into one line without CR or LF.
    [[nodiscard]] static std::string handleIf(std::string_view text);
    // The same into `result` (its memory reused).
    static void JoinIf(std::string_view text, std::string &result);

    // Variables of the list and generated constants.
    [[nodiscard]] std::string get_type_from_var(std::string_view name) const;
    [[nodiscard]] static int get_format_from_type(std::string_view vtyp);
    // 1 decimal integer, 2 decimal with one point or comma, 3 0x hex, 4 0b binary,
    // 0 anything else; kinds 1, 3 and 4 also set lastIntegerValue (throws when the
    // number cannot be converted).
    int isnumber(std::string_view text);
    // Replaces a constant operand by the name of a generated (or reused) variable
    // of the given width (1, 2, 4, or 5 for the smallest that holds the value).
    void replace_const(std::string &text, int width);

    // Cuts the text after every CR (the LF of a CR LF pair starts the next
    // line); the lines view the text.
    [[nodiscard]] static std::vector<std::string_view> SplitLines(std::string_view text);
    // The lines joined without separators.
    [[nodiscard]] static std::string JoinLines(const std::vector<std::string_view> &lines);
    // The next blank-separated part of the line from pos (quoted blanks included);
    // throws "[Error] Unterminated string literal" for an odd number of quotes.
    [[nodiscard]] static std::string NextPart(std::string_view line, std::size_t &pos);

    // The command catalogue (none: no command is known and no operand is
    // taken by reference).
    void setCatalogue(const IPrecompilerCatalogue *catalogue) { FCatalogue = catalogue; }
    // Where include files are read; the disk unless others are set.
    void setIncludeFiles(IIncludeFiles *files) { FFiles = files ? files : &FDiskFiles; }
    void setEvents(IPrecompilerEvents *events) { FEvents = events; }

    // The source map of the last run: the script is scriptFileName, the lines are
    // those of the last statement expansion, and the places of the messages
    // in preErrors and prewarnings.
    [[nodiscard]] std::shared_ptr<const TSourceMap> sourceMap() const { return FMap; }
    // Where the exception that stopped the last run was raised (File -1 when unknown).
    [[nodiscard]] const TSourcePlace &FailurePlace() const { return FFailurePlace; }
    // Gives up the working lines, their origins and the text they view.
    void ReleaseWorkLines();

    // The working text, one entry per line; the lines view the precompiler's
    // own copy of the text and the lines its stages rewrote.
    std::vector<std::string_view> workLines;
    std::vector<TSourceLine> lineorigins;  // where each workLines line came from (directive stage)
    std::string expandedText;              // the statement expansion's lines, each ending with CR LF
    std::vector<std::string> preErrors;    // each entry fails the compilation
    std::vector<std::string> prewarnings;  // warnings and notes
    std::string scriptFileName;            // the edited file; base of quoted includes
    std::vector<std::string> IncludePaths; // the include path list, searched in order
    bool include = false;                  // the last include pass found an #include
    bool NewMath = true;                   // "Automatic type handling"

    // The define table: names and their values, in definition order.
    std::vector<std::string> defnames;
    std::vector<std::string> defvalues;

    // The variable list: declared variables, then generated ones.
    std::vector<std::string> varnames;
    std::vector<std::string> vartypes;
    std::vector<int> varsizes;

    // Generated constants.
    int bytes = 0, words = 0, integers = 0, floats = 0;
    std::vector<std::string> generatedDeclarations; // declaration lines, each ending with CR LF
    std::vector<std::string> addivals;  // the constant text of each declaration
    std::string lastgenvar;
    std::uint32_t lastIntegerValue = 0; // value of the last integer isnumber saw

private:
    // A new source map for the editor text, named scriptFileName, that ends at `end`.
    void StartSourceMap(const TSourceLine &end);
    // Lists an error found in the line of that origin (nullptr: unknown).
    void AddError(std::string text, const TSourceLine *origin);
    // The exception being raised was found in the line of that origin.
    void FailAt(const TSourceLine *origin);

    // Directive stage.
    bool IncludePass();
    bool StripComment(std::string_view &line, std::size_t include, TSourceLine &origin);
    struct TIncludeFile;
    const TIncludeFile *CheckedIncludeFile(std::string_view line, std::size_t inc, int frame,
                                           const TSourceLine &origin, std::string &written);
    bool TooLongWithInclude(const std::string &written, std::size_t lines, std::size_t size,
                            const TSourceLine &origin);
    void CollectDefines();
    void ProcessConditionals();
    struct TConditionalScan;
    [[nodiscard]] std::string ConditionName(const TConditionalScan &scan, std::size_t index);
    void OpenSection(TConditionalScan &scan, std::size_t index);
    bool NextCondition(TConditionalScan &scan, std::size_t index);
    static void ElseSection(TConditionalScan &scan, std::size_t index);
    static void CloseSection(TConditionalScan &scan, std::size_t index);
    void ReportUnbalancedSections(const TConditionalScan &scan);
    bool IsDefined(const std::string &name, const std::vector<std::string_view> &kept);
    void ApplyDefines();
    [[nodiscard]] std::optional<std::string> FindIncludeFile(const std::string &name, bool quoted) const;

    // Variable list.
    void ClearVariables();
    bool AddVariable(const std::string &name, const std::string &type, int size);
    [[nodiscard]] int SizeOfVariableIn(std::string_view operand) const;
    // Places the generated declarations after the script header; returns the
    // index of the first line placed (the lines from there on moved down).
    std::size_t PlaceDeclarations(std::string &text, const std::vector<std::size_t> &lineStarts,
                                  std::vector<TSourceLine> &origins) const;

    // Statement expansion.
    struct TStatementParts {
        std::vector<std::string_view> parts; // view the statement text
        std::vector<std::size_t> offsets; // where each part starts in the statement text
    };
    void ExpandLine(std::string_view logicalLine, int lineNumber, std::string &outline, const TSourceLine &origin,
                    TSourceLine &mapped);
    // What the expansion does with a statement, by its keyword as written.
    struct TKeywordRewrites {
        bool condition = false;   // IF / XIF: the operand types follow the parts
        bool calculation = false; // CALCULATE / XCALCULATE: a call with the operand types
        bool setByVar = false;    // SETBYVAR: the value becomes a constant of the parameter's width
        int externalCalls = 0;    // the external commands' syntax texts it begins: a call with sizes each
        // For each syntax text of the command, the operand width of each
        // by-reference word (empty when none is taken by reference).
        std::vector<std::vector<int>> byReference;
    };
    // The rewrites of a keyword, found on its first use in the expansion.
    const TKeywordRewrites &KeywordRewrites(std::string_view keyword);
    [[nodiscard]] TKeywordRewrites FindKeywordRewrites(std::string_view keyword) const;
    [[nodiscard]] std::vector<std::vector<int>> ByReferenceWidthsOf(std::string_view keyword) const;
    void ExpandStatement(std::string &statement, int lineNumber, std::string &outline, std::size_t &asWritten);
    void ReplaceByReference(std::string &statement, TStatementParts &parts,
                            const std::vector<std::vector<int>> &byReference);
    // replace_const, telling whether the operand is replaced (by lastgenvar).
    bool ReplaceConstant(std::string_view text, int width);
    // An operand's type text and its format (see get_format_from_type).
    struct TOperandType {
        std::string_view text;
        int format = -1;
    };
    [[nodiscard]] TOperandType OperandType(std::string_view part) const;
    void ExpandCondition(const std::vector<std::string_view> &parts, std::string &outline) const;
    void ExpandCalculation(const std::vector<std::string_view> &parts, int lineNumber, std::string &outline);
    void ExpandSetByVar(const std::vector<std::string_view> &parts, std::string &outline);
    void ExpandExternalCall(const std::vector<std::string_view> &parts, std::string &outline) const;
    // The index of the last variable of the list with this name (cut before a
    // [), or npos when the list has none.
    [[nodiscard]] std::size_t FindVar(std::string_view name) const;
    // Its type text, or nullptr.
    [[nodiscard]] const std::string *FindVarType(std::string_view name) const;
    void PrepareExpansion();

    const IPrecompilerCatalogue *FCatalogue = nullptr;
    TDiskIncludeFiles FDiskFiles;
    IIncludeFiles *FFiles = &FDiskFiles;
    IPrecompilerEvents *FEvents = nullptr;

    // An include file as a name written with its delimiters finds it; during one
    // directive stage a name always finds the same file, so each is looked up
    // and read once however often it is included.
    struct TIncludeFile {
        bool found = false;
        int identity = -1;              // equal for two names of the same file
        bool readable = false;          // lines hold the contents, else error says why not
        std::vector<std::string_view> lines; // each followed by a CR
        std::size_t size = 0;           // characters of lines
        std::string error;              // why the file could not be read
        int mapFile = 0;                // its file in the source map
    };
    TIncludeFile &IncludeFile(const std::string &written, bool quoted);
    std::unordered_map<std::string, TIncludeFile> FIncludeFiles; // by the name as written
    std::unordered_map<std::string, int> FIdentities;            // IIncludeFiles::Identity -> number

    std::vector<int> FLineFrame;  // include frame of each workLines line while including
    struct TIncludeFrame { int parent; int identity; };
    std::vector<TIncludeFrame> FFrames;
    std::unordered_map<std::string, std::pair<std::size_t, bool>> FDefinedScan;

    TNoCaseIndex FVarLast;                                   // name -> last index
    std::map<std::size_t, int> FVarNameLengths;             // name length -> count
    std::vector<std::string> FVarOperandTypes;              // each variable's type as an operand type
    std::vector<int> FVarFormats;                           // the format of each of those types
    std::unordered_map<std::string, std::size_t> FGenerated; // kind + constant -> generatedDeclarations index
    bool FVarLimitReported = false;

    std::vector<std::string> extcmd;  // syntax texts of the external commands
    std::vector<std::string> FExtUpper;
    // Upper-cased keyword of a syntax text -> for each such text, the operand
    // width of each by-reference word (0 for the other words).
    std::unordered_map<std::string, std::vector<std::vector<int>>> FSynWidths;
    // The rewrites of each statement keyword seen in this expansion, as written.
    struct TTextHash {
        using is_transparent = void;
        // FNV-1a: keywords are short.
        std::size_t operator()(std::string_view text) const noexcept
        {
            std::uint64_t hash = 1469598103934665603ull;
            for (const char c : text)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            return static_cast<std::size_t>(hash);
        }
    };
    std::unordered_map<std::string, TKeywordRewrites, TTextHash, std::equal_to<>> FKeywords;
    TKeywordRewrites FLabelRewrites; // the rewrites of the last label
    // Scratch space of the statement expansion, kept to reuse its memory.
    TStatementParts FParts;
    std::string FStatement;

    TLineStore FLineStore; // the characters of workLines
    std::shared_ptr<TSourceMap> FMap = std::make_shared<TSourceMap>();
    TSourcePlace FFailurePlace;
    TSourceLine FCurrentOrigin;                // the logical line being expanded
    std::vector<TSourceLine> FDeclarationOrigins;  // the origin of each generatedDeclarations line
    std::size_t FFirstReplaced = 0;            // the first operand replaced in the statement
};
