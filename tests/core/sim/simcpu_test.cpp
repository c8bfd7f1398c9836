/*
 * Drives the simulated CPU directly on hand-built images: each test lays out commands with
 * TTestImage, loads the bytes, steps, and then reads the program counter, RAM or the step's
 * outcome and error. A loaded image starts at address 9, after its header. Each command takes one
 * length byte plus its own bytes, so an 8-byte command at 9 leaves the PC at 18. The parameterised
 * suites cover arithmetic and conditional jumps in their variable and constant forms, constant
 * widths, switch and faults. The plain tests cover moves, calls, nesting depth, the end mark and
 * malformed commands.
 */
#include "sim/simcpu.h"
#include "simtestimage.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Three RAM addresses far enough apart that a four-byte value at one (0x10 to 0x13, 0x20 to 0x23)
// never overlaps the next.
constexpr std::uint16_t A = 0x0010, B = 0x0020, R = 0x0030;

// Adds runOne, which checks one command in isolation; one TCpu can be reused because each call
// loads a new image.
struct TCpu : TSimCpu {
    // Runs one image of a single command with A and B preset; returns the step.
    TStep runOne(std::initializer_list<std::uint8_t> command, int size, std::uint32_t a, std::uint32_t b)
    {
        TTestImage image;
        image.add(command);
        load(image.finish());
        // A and B are poked after load, so the single step reads these presets; size is the
        // operand width in bytes: 1, 2 or 4.
        poke(A, size, a);
        poke(B, size, b);
        return step();
    }
};

// The float's bit pattern, so float operands and results can travel as the uint32 values that poke
// and peek use.
std::uint32_t F(float f) { return std::bit_cast<std::uint32_t>(f); }

} // namespace

// dest = op1 OP op2 in every type, variable and constant second operand.
struct ArithCase {
    const char *name;
    // Opcode of the variable form; the constant form is op + 0x10.
    std::uint8_t op;
    // Operand type: 0 byte, 1 word, 2 long, 3 float.
    std::uint8_t type;
    std::uint32_t a, b, result;
};
// Worked cases: 0xFF + 0x02 = 0x101 keeps 0x01 in a byte; 0x1234 * 0x0100 = 0x123400 keeps 0x3400
// in a word; word division reads 0xFFFE as 65534; long division and remainder truncate toward zero
// (-7 / 2 = -3, -7 % 2 = -1); a word shifted by 16 is 0.
const ArithCase ArithCases[] = {
    {"byte add wraps", 0x20, 0, 0xFF, 0x02, 0x01},
    {"byte sub wraps", 0x21, 0, 0x01, 0x02, 0xFF},
    {"word mul keeps low half", 0x22, 1, 0x1234, 0x0100, 0x3400},
    {"word div unsigned", 0x23, 1, 0xFFFE, 0x0002, 0x7FFF},
    {"long div signed", 0x23, 2, static_cast<std::uint32_t>(-7), 2, static_cast<std::uint32_t>(-3)},
    {"long min div -1 wraps", 0x23, 2, 0x80000000u, 0xFFFFFFFFu, 0x80000000u},
    {"long mod signed", 0x28, 2, static_cast<std::uint32_t>(-7), 2, static_cast<std::uint32_t>(-1)},
    {"and", 0x24, 1, 0xF0F0, 0x3C3C, 0x3030},
    {"or", 0x25, 0, 0x0F, 0x30, 0x3F},
    {"xor", 0x29, 2, 0xFF00FF00u, 0x0FF00FF0u, 0xF0F0F0F0u},
    {"shl in width", 0x26, 0, 0x81, 1, 0x02},
    {"shl by width gives 0", 0x26, 1, 0x1234, 16, 0},
    {"shr logical", 0x27, 2, 0x80000000u, 31, 1},
    {"float add", 0x20, 3, F(1.5f), F(2.25f), F(3.75f)},
    {"float div", 0x23, 3, F(1.0f), F(4.0f), F(0.25f)},
};
class SimArithTest : public testing::TestWithParam<ArithCase> {};
TEST_P(SimArithTest, VariableAndConstantOperand)
{
    const ArithCase &c = GetParam();
    // Width from the type: 0 gives 1, 1 gives 2, and long and float both give 4.
    const int size = c.type <= 1 ? c.type + 1 : 4;
    TCpu cpu;
    // Variable form: op, type, destination R, then the operand addresses A and B, eight bytes in
    // all.
    auto step = cpu.runOne({c.op, c.type, Hi(R), Lo(R), Hi(A), Lo(A), Hi(B), Lo(B)}, size, c.a, c.b);
    ASSERT_EQ(step.outcome, TSimCpu::TOutcome::Executed) << c.name;
    EXPECT_EQ(cpu.peek(R, size), c.result) << c.name;
    // The command at 9 is a length byte plus 8 bytes, so the next command starts at 18.
    EXPECT_EQ(cpu.pc(), 9 + 9) << c.name;

    // Constant form: the second operand is four big-endian bytes after A, whatever the type, so
    // B's preset of 0 plays no part in the expected result.
    step = cpu.runOne({static_cast<std::uint8_t>(c.op + 0x10), c.type, Hi(R), Lo(R), Hi(A), Lo(A),
                       static_cast<std::uint8_t>(c.b >> 24), static_cast<std::uint8_t>(c.b >> 16), Hi(static_cast<int>(c.b)),
                       Lo(static_cast<int>(c.b))},
                      size, c.a, 0);
    ASSERT_EQ(step.outcome, TSimCpu::TOutcome::Executed) << c.name;
    EXPECT_EQ(cpu.peek(R, size), c.result) << c.name << " (constant)";
}
INSTANTIATE_TEST_SUITE_P(Ops, SimArithTest, testing::ValuesIn(ArithCases));

// Conditional jumps: signed only for LONG.
struct CompareCase {
    std::uint8_t cond; // 0 = 1 <> 2 < 3 > 4 <= 5 >=
    std::uint8_t type;
    std::uint32_t a, b;
    bool taken;
};
// Row {2, 1, 0x8000, 1} shows words compare unsigned (32768 < 1 fails), while a long 0x80000000 is
// negative and so is less than 1. The float row holds -1.5 < 0.5 although the bit pattern
// 0xBFC00000 is the larger unsigned number.
const CompareCase CompareCases[] = {
    {0, 0, 5, 5, true},   {1, 0, 5, 5, false},  {2, 1, 0x8000, 1, false}, {2, 2, 0x80000000u, 1, true},
    {3, 2, 1, 0xFFFFFFFFu, true}, {4, 0, 7, 7, true}, {5, 1, 6, 7, false},
    {2, 3, F(-1.5f), F(0.5f), true}, {5, 3, F(2.0f), F(2.0f), true},
};
class SimCompareTest : public testing::TestWithParam<CompareCase> {};
TEST_P(SimCompareTest, JumpsWhenTheComparisonHolds)
{
    const CompareCase &c = GetParam();
    const int size = c.type <= 1 ? c.type + 1 : 4;
    constexpr std::uint16_t Label = 9; // back to itself
    TCpu cpu;
    cpu.runOne({static_cast<std::uint8_t>(0x40 + c.cond), c.type, Hi(A), Lo(A), Hi(B), Lo(B), Hi(Label), Lo(Label)}, size, c.a, c.b);
    // Not taken, the 8-byte command at 9 falls through to 18.
    EXPECT_EQ(cpu.pc(), c.taken ? Label : 18);
    cpu.runOne({static_cast<std::uint8_t>(0x48 + c.cond), c.type, Hi(A), Lo(A), static_cast<std::uint8_t>(c.b >> 24),
                static_cast<std::uint8_t>(c.b >> 16), Hi(static_cast<int>(c.b)), Lo(static_cast<int>(c.b)), Hi(Label), Lo(Label)},
               size, c.a, 0);
    // The constant form is two bytes longer, so falling through gives 20.
    EXPECT_EQ(cpu.pc(), c.taken ? Label : 20) << "constant";

    // With an else label the failed comparison continues there.
    constexpr std::uint16_t Else = 9 + 11; // the end mark after the command
    cpu.runOne({static_cast<std::uint8_t>(0x40 + c.cond), c.type, Hi(A), Lo(A), Hi(B), Lo(B), Hi(Label), Lo(Label),
                Hi(Else), Lo(Else)},
               size, c.a, c.b);
    EXPECT_EQ(cpu.pc(), c.taken ? Label : Else) << "else";
    // Constant form with else label 0x0009: label and else both point at 9, so the PC lands there
    // whichever way the comparison goes.
    cpu.runOne({static_cast<std::uint8_t>(0x48 + c.cond), c.type, Hi(A), Lo(A), static_cast<std::uint8_t>(c.b >> 24),
                static_cast<std::uint8_t>(c.b >> 16), Hi(static_cast<int>(c.b)), Lo(static_cast<int>(c.b)), Hi(Label),
                Lo(Label), 0, 9},
               size, c.a, 0);
    EXPECT_EQ(cpu.pc(), 9) << "constant, else";
}
INSTANTIATE_TEST_SUITE_P(Conditions, SimCompareTest, testing::ValuesIn(CompareCases));

// Four moves in one image: byte, word and long constants, then a type 1 (word) copy from B to
// 0x0040. Every multi-byte value lands most significant byte first.
TEST(SimCpu, MovesStoreBigEndian)
{
    TTestImage image;
    image.add({0x10, Hi(A), Lo(A), 0xAB});
    image.add({0x11, Hi(B), Lo(B), 0x12, 0x34});
    image.add({0x12, Hi(R), Lo(R), 0xDE, 0xAD, 0xBE, 0xEF});
    image.add({0x13, 1, 0x00, 0x40, Hi(B), Lo(B)});
    TSimCpu cpu;
    cpu.load(image.finish());
    // All four commands execute before the end mark is reached.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Executed);
    EXPECT_EQ(cpu.ram()[A], 0xAB);
    EXPECT_EQ(cpu.ram()[B], 0x12);
    EXPECT_EQ(cpu.ram()[B + 1], 0x34);
    EXPECT_EQ(cpu.peek(R, 4), 0xDEADBEEFu);
    EXPECT_EQ(cpu.peek(0x40, 2), 0x1234u);
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped); // end mark
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped); // and it stays there
}

// MoveConst takes the constant's width from its length byte.
struct MoveConstCase {
    std::initializer_list<std::uint8_t> command;
    std::uint32_t word0, word2; // the two words at A and A + 2 afterwards (preset 0xFFFF)
};
// The length byte counts opcode and address too, so lengths 4, 5 and 7 leave constants of 1, 2 and
// 4 bytes. The single byte 0x5A leaves 0xFF after it, and 0x000186A0 fills both words.
const MoveConstCase MoveConstCases[] = {
    {{0x12, Hi(A), Lo(A), 0x5A}, 0x5AFF, 0xFFFF},
    {{0x12, Hi(A), Lo(A), 0x03, 0xE8}, 0x03E8, 0xFFFF},
    {{0x12, Hi(A), Lo(A), 0x00, 0x01, 0x86, 0xA0}, 0x0001, 0x86A0},
};
class SimMoveConstTest : public testing::TestWithParam<MoveConstCase> {};
TEST_P(SimMoveConstTest, ConstantIsAsWideAsTheLengthByteSays)
{
    TCpu cpu;
    // A is preset to four 0xFF bytes, so any byte the move does not write stays visible.
    cpu.runOne(GetParam().command, 4, 0xFFFFFFFFu, 0);
    EXPECT_EQ(cpu.peek(A, 2), GetParam().word0);
    EXPECT_EQ(cpu.peek(A + 2, 2), GetParam().word2);
}
INSTANTIATE_TEST_SUITE_P(Widths, SimMoveConstTest, testing::ValuesIn(MoveConstCases));

TEST(SimCpu, MoveStringAndSwap)
{
    TCpu cpu;
    // The string takes the rest of the command: 'M', 'o', 'd', 'e' are the bytes 4D 6F 64 65, and
    // the 7-byte command at 9 moves the PC to 17.
    cpu.runOne({0x14, Hi(A), Lo(A), 'M', 'o', 'd', 'e'}, 4, 0x11111111u, 0);
    EXPECT_EQ(cpu.peek(A, 4), 0x4D6F6465u);
    EXPECT_EQ(cpu.pc(), 9 + 8);
    // Type 1 swaps two bytes, so 0x1234 and 0xAABB trade places and the bytes after them stay.
    cpu.runOne({0x15, Hi(A), Lo(A), Hi(B), Lo(B), 1}, 4, 0x12345678u, 0xAABBCCDDu);
    EXPECT_EQ(cpu.peek(A, 4), 0xAABB5678u); // only the word is exchanged
    EXPECT_EQ(cpu.peek(B, 4), 0x1234CCDDu);
    // Type 7 lies beyond float and is refused.
    EXPECT_EQ(cpu.runOne({0x15, Hi(A), Lo(A), Hi(B), Lo(B), 7}, 1, 0, 0).error, TSimError::WrongType);
    // Three string bytes at 0x7FFE would reach 0x8000, the first address outside RAM.
    EXPECT_EQ(cpu.runOne({0x14, 0x7F, 0xFE, 1, 2, 3}, 1, 0, 0).error, TSimError::AddressRange);
}

// switch: the selector byte n continues at the n-th label; 0 and values beyond
// the last label fall through to the next command.
struct SwitchCase {
    std::uint8_t selector;
    std::uint16_t pc;
};
// The switch command is 7 bytes at 9, so falling through means PC 17.
const SwitchCase SwitchCases[] = {{0, 17}, {1, 0x0100}, {2, 0x0200}, {3, 17}, {255, 17}};
class SimSwitchTest : public testing::TestWithParam<SwitchCase> {};
TEST_P(SimSwitchTest, SelectorPicksTheLabel)
{
    TTestImage image;
    // Selector address A, then the two big-endian labels 0x0100 and 0x0200.
    image.add({0x58, Hi(A), Lo(A), 0x01, 0x00, 0x02, 0x00});
    std::vector<std::uint8_t> bytes = image.finish();
    bytes.resize(0x300, 0x01); // room for the labels
    TSimCpu cpu;
    cpu.load(bytes);
    cpu.ram()[A] = GetParam().selector;
    ASSERT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Executed);
    EXPECT_EQ(cpu.pc(), GetParam().pc);
}
INSTANTIATE_TEST_SUITE_P(Selectors, SimSwitchTest, testing::ValuesIn(SwitchCases));

TEST(SimCpu, UnknownAndShortCommandsAreSteppedOver)
{
    TTestImage image;
    // add returns the address of a command's length byte. Each skipped command still moves the PC
    // by its length plus one: 9, 14, 17, 18.
    const auto unknown = image.add({0x7E, 1, 2, 3});
    const auto tooShort = image.add({0x10, 0x00}); // MoveB needs 4 bytes
    // next gives the address the following add will use, here that of the zero-length command.
    const auto empty = image.next();
    image.add({});
    const auto padded = image.add({0x10, Hi(A), Lo(A), 7, 0xEE, 0xEE}); // extra bytes are ignored
    TSimCpu cpu;
    cpu.load(image.finish());
    EXPECT_EQ(cpu.pc(), unknown);
    (void)cpu.step();
    EXPECT_EQ(cpu.pc(), tooShort);
    (void)cpu.step();
    EXPECT_EQ(cpu.pc(), empty);
    (void)cpu.step();
    EXPECT_EQ(cpu.pc(), padded);
    (void)cpu.step();
    EXPECT_EQ(cpu.ram()[A], 7);
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped);
}

TEST(SimCpu, CallAndReturn)
{
    TTestImage image;
    image.add({0x51, 0, 0});             // 9: call sub (patched below)
    const auto stop = image.add({0x03}); // 12
    const auto sub = image.add({0x10, Hi(A), Lo(A), 1});
    image.add({0x52});
    auto bytes = image.finish();
    // Byte 12 is the call's low address byte (length at 9, opcode at 10, high byte at 11). sub, at
    // 15, fits there with the high byte left 0.
    bytes[12] = Lo(sub);
    TSimCpu cpu;
    cpu.load(bytes);
    (void)cpu.step();
    EXPECT_EQ(cpu.pc(), sub);
    (void)cpu.step();
    (void)cpu.step();
    // The return goes to the command after the call, the stop command.
    EXPECT_EQ(cpu.pc(), stop);
    EXPECT_EQ(cpu.ram()[A], 1);
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped);
    // A stop command keeps the PC on itself, like the end mark.
    EXPECT_EQ(cpu.pc(), stop);
}

// Failing commands leave the PC on themselves and name the error.
struct FaultCase {
    const char *name;
    std::vector<std::uint8_t> command;
    TSimError error;
};
// A fresh CPU's RAM reads 0 at A and B, so the divisor at B is 0, and the constant 0, 0, 0, 0 is
// the float 0.0. A long at 0x7FFE would need bytes up to 0x8001.
const FaultCase FaultCases[] = {
    {"division by zero", {0x23, 0, Hi(R), Lo(R), Hi(A), Lo(A), Hi(B), Lo(B)}, TSimError::DivisionByZero},
    {"float division by zero", {0x33, 3, Hi(R), Lo(R), Hi(A), Lo(A), 0, 0, 0, 0}, TSimError::DivisionByZero},
    {"bit operation on float", {0x24, 3, Hi(R), Lo(R), Hi(A), Lo(A), Hi(B), Lo(B)}, TSimError::WrongType},
    {"type out of range", {0x13, 4, 0, 0, 0, 0}, TSimError::WrongType},
    {"long at the end of RAM", {0x12, 0x7F, 0xFE, 1, 2, 3, 4}, TSimError::AddressRange},
    {"source outside RAM", {0x13, 0, 0, 0, 0x80, 0x00}, TSimError::AddressRange},
    {"jump outside the image", {0x50, 0x10, 0x00}, TSimError::JumpRange},
    {"jump into the header", {0x50, 0x00, 0x02}, TSimError::JumpRange},
    {"return without call", {0x52}, TSimError::CallStack},
};
class SimFaultTest : public testing::TestWithParam<FaultCase> {};
TEST_P(SimFaultTest, StopsOnTheFailingCommand)
{
    TTestImage image;
    // A one-byte command at 9 runs first, so the failing command sits at 11 rather than at the
    // start.
    image.add({0x01});
    const auto at = image.next();
    auto bytes = image.finish();
    // The command is spliced in by hand: the end mark is dropped, the length byte and the bytes
    // appended, and the end mark 0xFF put back.
    bytes.pop_back();
    bytes.push_back(static_cast<std::uint8_t>(GetParam().command.size()));
    bytes.insert(bytes.end(), GetParam().command.begin(), GetParam().command.end());
    bytes.push_back(0xFF);
    TSimCpu cpu;
    cpu.load(bytes);
    (void)cpu.step();
    // The second step runs the faulty command.
    const auto step = cpu.step();
    EXPECT_EQ(step.outcome, TSimCpu::TOutcome::Failed) << GetParam().name;
    EXPECT_EQ(step.error, GetParam().error) << GetParam().name;
    EXPECT_EQ(cpu.pc(), at) << GetParam().name;
}
INSTANTIATE_TEST_SUITE_P(Errors, SimFaultTest, testing::ValuesIn(FaultCases));

TEST(SimCpu, CallsNestSixteenDeep)
{
    TTestImage image;
    // Each step calls the command at 9 again and keeps one more return address; after SimCallDepth
    // of them, the next call fails.
    image.add({0x51, 0, 9}); // calls itself
    TSimCpu cpu;
    cpu.load(image.finish());
    for (int i = 0; i < SimCallDepth; ++i)
        ASSERT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Executed);
    EXPECT_EQ(cpu.step().error, TSimError::CallStack);
}

TEST(SimCpu, EndMarkAndTruncatedImagesStop)
{
    TSimCpu cpu;
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped); // no image
    TTestImage image;
    image.add({0x10, Hi(A), Lo(A), 1});
    auto bytes = image.finish();
    // Dropping the end mark and the command's last data byte leaves a MoveB whose length byte
    // promises more than the image holds.
    bytes.erase(bytes.end() - 2, bytes.end()); // command cut off
    cpu.load(bytes);
    EXPECT_EQ(cpu.step().outcome, TSimCpu::TOutcome::Stopped);
    // The cut-off command wrote nothing.
    EXPECT_EQ(cpu.ram()[A], 0);
    cpu.setPc(2); // inside the header: the start
    EXPECT_EQ(cpu.pc(), 9);
}
