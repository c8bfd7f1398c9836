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

// The script text, lines ending with CR LF. The last line is Stop.
inline std::string GenerateScript(const TScriptGenOptions &options)
{
    static constexpr const char *TypeNames[3] = {"byte", "word", "long"};
    static constexpr const char *MoveNames[3] = {"MoveByte", "MoveWord", "MoveLong"};
    static constexpr const char *CopyNames[3] = {"CopyByte", "CopyWord", "CopyLong"};
    static constexpr const char *Operators[6] = {"add", "sub", "and", "or", "xor", "add"};
    static constexpr const char *Compares[6] = {"<", ">", "=", "NE", "GE", "LT"};
    static constexpr std::uint32_t MoveLimits[3] = {256, 65536, 1000000};

    const std::size_t variables = options.variables < 3 ? 3 : options.variables;
    const std::size_t perType = variables / 3;
    const std::size_t header = 4;
    const std::size_t fixed = header + variables + 1;
    const std::size_t body = options.lines > fixed ? options.lines - fixed : 0;
    const std::size_t every = options.labelEvery < 2 ? 2 : options.labelEvery;
    const std::size_t labels = body / every + 1;
    TScriptGenRandom random(options.seed);

    std::string text;
    text.reserve(options.lines * 40);
    auto line = [&text](const std::string &command) {
        text += command;
        text += "\r\n";
    };
    // A variable of the type: byte variables are v0, v3, ..., words v1, v4, ...
    // (appended piecewise: GCC 12 warns wrongly about "literal" + std::string)
    auto named = [](const char *prefix, std::size_t number) {
        std::string name(prefix);
        name += std::to_string(number);
        return name;
    };
    auto variable = [&](int type) { return named("v", random.next(perType) * 3 + static_cast<std::size_t>(type)); };
    auto constant = [&]() { return std::to_string(random.next(options.constants ? options.constants : 1)); };
    // A label near the current one, before or after it.
    auto label = [&](std::size_t current) {
        const std::size_t distance = random.next(4) + 1;
        std::size_t target = random.next(2) ? current + distance : (current >= distance ? current - distance : 0);
        if (target >= labels)
            target = labels - 1;
        return named(":L", target);
    };

    line("ScriptName \"Benchmark\";");
    line("ScriptVersion 1, 0;");
    line("ScriptAuthor \"Veltrix bench\";");
    line("ScriptStartBehaviour Automatic;");
    for (std::size_t i = 0; i < variables; ++i)
        line("Var " + named("v", i) + " : " + TypeNames[i % 3] + ";");

    std::size_t currentLabel = 0;
    for (std::size_t i = 0; i < body; ++i) {
        if (i % every == 0) {
            currentLabel = i / every;
            line(named(":L", currentLabel));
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
    line("Stop;");
    return text;
}
