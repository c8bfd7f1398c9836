#pragma once
// Generates large scripts in the sample language for the compile benchmarks:
// a header, declared byte, word and long variables, then one command per line
// (moves, copies, CALCULATE/XCALCULATE, IF/XIF, jumps to labels before and
// after the line, labels) with numbers in by-reference operands that the
// precompiler turns into generated constants.
#include <cstddef>
#include <cstdint>
#include <string>

struct TScriptGenOptions {
    std::size_t lines = 1000;         // lines of the script, header and declarations included
    std::size_t variables = 1000;     // declared variables: byte, word, long in turn
    std::size_t labelEvery = 8;       // one label line every so many body lines
    std::size_t constants = 100;      // distinct numbers written in by-reference operands
    std::uint32_t seed = 20260101;    // the same seed gives the same script
    // Of the lines after the declarations, this many in a hundred are comment
    // lines ("//" and brace comments) and blank lines, spread evenly between
    // the commands; then every fifth command also ends with a "//" comment.
    std::size_t commentPercent = 0;
};

// A small linear congruential generator, so every platform gets the same script.
class TScriptGenRandom {
public:
    explicit TScriptGenRandom(std::uint32_t seed) : FState(seed) {}
    std::uint32_t next(std::uint32_t bound)
    {
        FState = FState * 1664525u + 1013904223u;
        return (FState >> 8) % bound;
    }

private:
    std::uint32_t FState;
};

// A name and its number ("v12", ":L3"); appended piecewise: GCC 12 warns
// wrongly about "literal" + std::string.
inline std::string ScriptGenName(const char *prefix, std::size_t number)
{
    std::string name(prefix);
    name += std::to_string(number);
    return name;
}

// A label near the current one (of `labels`), up to four before or after it.
inline std::size_t NearLabel(TScriptGenRandom &random, std::size_t current, std::size_t labels)
{
    const std::size_t distance = random.next(4) + 1;
    std::size_t target = random.next(2) ? current + distance : (current >= distance ? current - distance : 0);
    return target >= labels ? labels - 1 : target;
}

// How the lines of a generated file divide: four header lines, one line per
// variable and a last line; of the rest a share of comment and blank lines,
// the others body lines with a label every so many.
struct TScriptGenLayout {
    std::size_t variables;
    std::size_t perType;
    std::size_t commentLines;
    std::size_t body;
    std::size_t every;
    std::size_t labels;

    explicit TScriptGenLayout(const TScriptGenOptions &options)
    {
        variables = options.variables < 3 ? 3 : options.variables;
        perType = variables / 3;
        const std::size_t fixed = 4 + variables + 1;
        const std::size_t rest = options.lines > fixed ? options.lines - fixed : 0;
        commentLines = rest * options.commentPercent / 100;
        body = rest - commentLines;
        every = options.labelEvery < 2 ? 2 : options.labelEvery;
        labels = body / every + 1;
    }
};

// Comment lines and blank lines spread evenly between the body lines of a
// generated file, and trailing comments on some of its commands.
class TScriptGenComments {
public:
    // `count` comment lines among `body` body lines; `line`, `block` and
    // `trailing` are how the file's language writes a comment, `end` its line end.
    TScriptGenComments(const TScriptGenOptions &options, std::size_t count, std::size_t body, const char *line,
                       const char *blockOpen, const char *blockClose, const char *trailing, const char *end)
        : FRandom(options.seed ^ 0x5bd1e995u), FOn(options.commentPercent > 0), FCount(count), FBody(body),
          FLine(line), FOpen(blockOpen), FClose(blockClose), FTrailing(trailing), FEnd(end)
    {
    }
    // The comment lines due before body line `index` (all of them for index == body).
    void before(std::size_t index, std::string &text)
    {
        const std::size_t due = FBody == 0 || index >= FBody ? FCount : index * FCount / FBody;
        for (; FWritten < due; ++FWritten) {
            switch (FRandom.next(4)) {
            case 0:
            case 1:
                text += FLine;
                text += ' ';
                text += phrase();
                break;
            case 2:
                break;
            default:
                text += FOpen;
                text += ' ';
                text += phrase();
                text += ' ';
                text += FClose;
                break;
            }
            text += FEnd;
        }
    }
    // A command line, with a trailing comment on every fifth.
    void command(const std::string &command, std::string &text)
    {
        text += command;
        if (FOn && ++FCommands % 5 == 0) {
            text += "   ";
            text += FTrailing;
            text += ' ';
            text += phrase();
        }
        text += FEnd;
    }

private:
    std::string phrase()
    {
        static constexpr const char *Phrases[4] = {"keep the value within its limits", "next step of the sequence",
                                                   "the gateway answers here", "reset the counter when it wraps"};
        std::string text = Phrases[FRandom.next(4)];
        text += ' ';
        text += std::to_string(FRandom.next(1000));
        return text;
    }

    TScriptGenRandom FRandom;
    bool FOn;
    std::size_t FCount, FBody;
    const char *FLine, *FOpen, *FClose, *FTrailing, *FEnd;
    std::size_t FWritten = 0;
    std::size_t FCommands = 0;
};

// The script text, lines ending with CR LF. The last line is Stop.
inline std::string GenerateScript(const TScriptGenOptions &options)
{
    static constexpr const char *TypeNames[3] = {"byte", "word", "long"};
    static constexpr const char *MoveNames[3] = {"MoveByte", "MoveWord", "MoveLong"};
    static constexpr const char *CopyNames[3] = {"CopyByte", "CopyWord", "CopyLong"};
    static constexpr const char *Operators[6] = {"add", "sub", "and", "or", "xor", "add"};
    static constexpr const char *Compares[6] = {"<", ">", "=", "NE", "GE", "LT"};
    static constexpr std::uint32_t MoveLimits[3] = {256, 65536, 1000000};

    const TScriptGenLayout layout(options);
    const auto [variables, perType, commentLines, body, every, labels] = layout;
    TScriptGenRandom random(options.seed);

    std::string text;
    text.reserve(options.lines * 40);
    TScriptGenComments comments(options, commentLines, body, "//", "{", "}", "//", "\r\n");
    auto line = [&text, &comments](const std::string &command) { comments.command(command, text); };
    // A variable of the type: byte variables are v0, v3, ..., words v1, v4, ...
    auto named = ScriptGenName;
    auto variable = [&](int type) { return named("v", random.next(perType) * 3 + static_cast<std::size_t>(type)); };
    auto constant = [&]() { return std::to_string(random.next(options.constants ? options.constants : 1)); };
    auto label = [&](std::size_t current) { return named(":L", NearLabel(random, current, labels)); };

    line("ScriptName \"Benchmark\";");
    line("ScriptVersion 1, 0;");
    line("ScriptAuthor \"Veltrix bench\";");
    line("ScriptStartBehaviour Automatic;");
    for (std::size_t i = 0; i < variables; ++i)
        line("Var " + named("v", i) + " : " + TypeNames[i % 3] + ";");

    std::size_t currentLabel = 0;
    for (std::size_t i = 0; i < body; ++i) {
        comments.before(i, text);
        if (i % every == 0) {
            currentLabel = i / every;
            text += named(":L", currentLabel);
            text += "\r\n";
            continue;
        }
        const int type = static_cast<int>(random.next(3));
        const std::string op = Operators[random.next(6)];
        const std::string cmp = Compares[random.next(6)];
        switch (i % every % 7) {
        case 1:
            line(std::string(MoveNames[type]) + "(" + variable(type) + ", " +
                 std::to_string(random.next(MoveLimits[type])) + ");");
            break;
        case 2: // a number as the second operand becomes a generated long constant; with a
                // byte or word result the precompiler and the compiler add notes
            line("XCALCULATE(" + variable(type) + ", " + constant() + ", " + op + ", " + variable(type) + ");");
            break;
        case 3:
            line("CALCULATE(" + variable(type) + ", " + variable(type) + ", " + op + ", " + variable(type) + ");");
            break;
        case 4:
            line("XIF " + variable(2) + " " + cmp + " " + constant() + " THEN " + label(currentLabel) + ";");
            break;
        case 5:
            line("IF " + variable(type) + " " + cmp + " " + variable(type) + " THEN " + label(currentLabel) +
                 " ELSE " + label(currentLabel) + ";");
            break;
        case 6:
            line("Goto " + label(currentLabel) + ";");
            break;
        default:
            line(std::string(CopyNames[type]) + "(" + variable(type) + ", " + variable(type) + ");");
            break;
        }
    }
    comments.before(body, text);
    line("Stop;");
    return text;
}

// An x86-64 assembly file for the GNU assembler (lines ending with LF) laid out like GenerateScript's
// script with the same options: the same number of lines, four header lines,
// one line per variable, labels every so many body lines, one instruction per
// command line (a move, arithmetic on memory, a load, a compare, a conditional
// or plain jump to a nearby label, a store), the same share of comment and
// blank lines, and a return at the end.
inline std::string GenerateAssembly(const TScriptGenOptions &options)
{
    static constexpr const char *Suffix[3] = {"b", "w", "l"};
    static constexpr const char *Register[3] = {"%al", "%ax", "%eax"};
    static constexpr const char *Operators[6] = {"add", "sub", "and", "or", "xor", "add"};
    static constexpr const char *Jumps[6] = {"jl", "jg", "je", "jne", "jge", "jl"};
    static constexpr std::uint32_t Limits[3] = {256, 65536, 1000000};
    static constexpr int Sizes[3] = {1, 2, 4};

    const TScriptGenLayout layout(options);
    const auto [variables, perType, commentLines, body, every, labels] = layout;
    TScriptGenRandom random(options.seed);

    std::string text;
    text.reserve(options.lines * 40);
    TScriptGenComments comments(options, commentLines, body, "#", "/*", "*/", "#", "\n");
    auto line = [&](const std::string &instruction) { comments.command("\t" + instruction, text); };
    auto named = ScriptGenName;
    auto variable = [&](int type) {
        std::string name = named("v", random.next(perType) * 3 + static_cast<std::size_t>(type));
        name += "(%rip)";
        return name;
    };
    auto immediate = [&](std::uint32_t bound) {
        std::string value = "$";
        value += std::to_string(random.next(bound));
        return value;
    };
    auto label = [&](std::size_t current) { return named(".L", NearLabel(random, current, labels)); };

    line(".text");
    line(".globl\tbench");
    line(".type\tbench, @function");
    text += "bench:\n";
    for (std::size_t i = 0; i < variables; ++i) {
        std::string comm = ".comm\t" + named("v", i) + ",";
        comm += std::to_string(Sizes[i % 3]);
        comm += ',';
        comm += std::to_string(Sizes[i % 3]);
        line(comm);
    }
    std::size_t currentLabel = 0;
    for (std::size_t i = 0; i < body; ++i) {
        comments.before(i, text);
        if (i % every == 0) {
            currentLabel = i / every;
            text += named(".L", currentLabel);
            text += ":\n";
            continue;
        }
        const int type = static_cast<int>(random.next(3));
        const std::string suffix = Suffix[type];
        std::string instruction;
        switch (i % every % 7) {
        case 1: {
            const std::string value = immediate(Limits[type]);
            instruction = "mov" + suffix + "\t" + value + ", " + variable(type);
            break;
        }
        case 2: {
            const std::string op = Operators[random.next(6)];
            const std::string value = immediate(static_cast<std::uint32_t>(options.constants ? options.constants : 1));
            instruction = op + suffix + "\t" + value + ", " + variable(type);
            break;
        }
        case 3:
            instruction = "mov" + suffix + "\t" + variable(type) + ", " + Register[type];
            break;
        case 4: {
            const std::string value = immediate(static_cast<std::uint32_t>(options.constants ? options.constants : 1));
            instruction = "cmpl\t" + value + ", " + variable(2);
            break;
        }
        case 5: {
            const std::string jump = Jumps[random.next(6)];
            instruction = jump + "\t" + label(currentLabel);
            break;
        }
        case 6:
            instruction = "jmp\t" + label(currentLabel);
            break;
        default:
            instruction = "mov" + suffix + "\t" + Register[type] + ", " + variable(type);
            break;
        }
        line(instruction);
    }
    comments.before(body, text);
    line("ret");
    return text;
}
