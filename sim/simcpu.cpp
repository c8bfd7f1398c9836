// The script engine of the simulated gateway.
#include "sim/simcpu.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr int typeSize(std::uint8_t type) { return type <= 1 ? type + 1 : 4; }

// Keeps the low bytes of a value that belong to the type.
constexpr std::uint32_t truncate(std::uint32_t value, std::uint8_t type)
{
    return type == 0 ? (value & 0xFFu) : type == 1 ? (value & 0xFFFFu) : value;
}

struct TArith {
    std::uint32_t value = 0;
    TSimError error = TSimError::None;
};

// One arithmetic operation on two values of a common type, in the type's width.
TArith arithmetic(std::uint8_t op, std::uint8_t type, std::uint32_t a, std::uint32_t b)
{
    if (type == 3) {
        const float x = std::bit_cast<float>(a), y = std::bit_cast<float>(b);
        switch (op) {
        case 0: return {std::bit_cast<std::uint32_t>(x + y)};
        case 1: return {std::bit_cast<std::uint32_t>(x - y)};
        case 2: return {std::bit_cast<std::uint32_t>(x * y)};
        case 3:
            if (y == 0.0f)
                return {0, TSimError::DivisionByZero};
            return {std::bit_cast<std::uint32_t>(x / y)};
        default: return {0, TSimError::WrongType};
        }
    }
    const unsigned bits = static_cast<unsigned>(typeSize(type)) * 8;
    a = truncate(a, type);
    b = truncate(b, type);
    const bool isSigned = type == 2;
    const auto sa = static_cast<std::int32_t>(a), sb = static_cast<std::int32_t>(b);
    std::uint32_t r = 0;
    switch (op) {
    case 0: r = a + b; break;
    case 1: r = a - b; break;
    case 2: r = a * b; break;
    case 3:
    case 8:
        if (b == 0)
            return {0, TSimError::DivisionByZero};
        if (isSigned) {
            // The one overflowing signed division wraps as the hardware would.
            if (sa == std::numeric_limits<std::int32_t>::min() && sb == -1)
                r = op == 3 ? a : 0;
            else
                r = static_cast<std::uint32_t>(op == 3 ? sa / sb : sa % sb);
        } else {
            r = op == 3 ? a / b : a % b;
        }
        break;
    case 4: r = a & b; break;
    case 5: r = a | b; break;
    case 6: r = b >= bits ? 0 : a << b; break;
    case 7: r = b >= bits ? 0 : a >> b; break;
    case 9: r = a ^ b; break;
    default: break;
    }
    return {truncate(r, type)};
}

// The comparison of a conditional jump: 0 =, 1 <>, 2 <, 3 >, 4 <=, 5 >=.
bool compare(std::uint8_t cond, std::uint8_t type, std::uint32_t a, std::uint32_t b)
{
    int order = 0; // -1, 0, 1; 2 when unordered (a NaN)
    if (type == 3) {
        const float x = std::bit_cast<float>(a), y = std::bit_cast<float>(b);
        order = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;
    } else if (type == 2) {
        const auto x = static_cast<std::int32_t>(a), y = static_cast<std::int32_t>(b);
        order = x < y ? -1 : x > y ? 1 : 0;
    } else {
        a = truncate(a, type);
        b = truncate(b, type);
        order = a < b ? -1 : a > b ? 1 : 0;
    }
    switch (cond) {
    case 0: return order == 0;
    case 1: return order != 0;
    case 2: return order == -1;
    case 3: return order == 1;
    case 4: return order == -1 || order == 0;
    case 5: return order == 1 || order == 0;
    default: return false;
    }
}

bool inRam(std::uint16_t address, int size) { return address + size <= SimUserRamSize; }

} // namespace

TSimCpu::TSimCpu() = default;

void TSimCpu::load(std::vector<std::uint8_t> image)
{
    FImage = std::move(image);
    clearRam();
    restart();
}

void TSimCpu::unload()
{
    FImage.clear();
    restart();
}

std::uint16_t TSimCpu::startAddress() const
{
    return hasImage() ? SimImageHeaderSize : 0;
}

void TSimCpu::setPc(std::uint16_t address)
{
    FPc = address < SimImageHeaderSize ? startAddress() : address;
}

void TSimCpu::restart()
{
    FCallStack.clear();
    FPc = startAddress();
}

void TSimCpu::clearRam()
{
    FRam.fill(0);
}

std::uint32_t TSimCpu::peek(std::uint16_t address, int size) const
{
    if (!inRam(address, size))
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | FRam[address + i];
    return value;
}

void TSimCpu::poke(std::uint16_t address, int size, std::uint32_t value)
{
    if (!inRam(address, size))
        return;
    for (int i = size - 1; i >= 0; --i, value >>= 8)
        FRam[address + i] = static_cast<std::uint8_t>(value);
}

std::uint16_t TSimCpu::word(std::size_t at) const
{
    return static_cast<std::uint16_t>(FImage[at] << 8 | FImage[at + 1]);
}

std::uint32_t TSimCpu::dword(std::size_t at) const
{
    return static_cast<std::uint32_t>(word(at)) << 16 | word(at + 2);
}

// Executes the command at the PC. The length byte decides where the next command
// starts; the end mark, the Stop command and running off the image stop the run.
TSimCpu::TStep TSimCpu::step()
{
    const std::size_t size = FImage.size();
    const std::size_t at = FPc;
    if (at >= size)
        return {TOutcome::Stopped};
    const std::size_t length = FImage[at];
    if (at + 1 + length > size) // the end mark, or a command cut off by the image end
        return {TOutcome::Stopped};
    const auto next = static_cast<std::uint16_t>(at + 1 + length);
    if (length == 0) {
        FPc = next;
        return {};
    }
    const std::uint8_t code = FImage[at + 1];
    const std::uint8_t need = SimOpLength(static_cast<TSimOp>(code));
    if (need == 0 || length < need) { // not a command of this set: stepped over
        FPc = next;
        return {};
    }
    return execute(code, length, at + 2, next);
}

// Runs one known command whose operands start at image offset `at`; `length`
// is its length byte (the code and the operands). Commands that move data go on
// at `next`; flow commands set the PC themselves.
TSimCpu::TStep TSimCpu::execute(std::uint8_t code, std::size_t length, std::size_t at, std::uint16_t next)
{
    switch (static_cast<TSimOp>(code)) {
    case TSimOp::Nop:
    case TSimOp::ScriptName:
    case TSimOp::ScriptVersion:
    case TSimOp::ScriptAuthor:
    case TSimOp::ScriptStart:
    case TSimOp::DeclareCustom:
    case TSimOp::SetByVar:
    case TSimOp::Set:
    case TSimOp::SendMessage:
        return goOn(TSimError::None, next);
    case TSimOp::Delay: {
        TStep delayed = goOn(TSimError::None, next);
        delayed.delayMs = word(at);
        return delayed;
    }
    case TSimOp::Stop:
        return {TOutcome::Stopped};
    case TSimOp::MoveB:
    case TSimOp::MoveW:
    case TSimOp::MoveConst:
        return goOn(moveConstant(code, length, at), next);
    case TSimOp::MoveV:
        return goOn(moveVariable(at), next);
    case TSimOp::MoveString:
        return goOn(moveString(length, at), next);
    case TSimOp::Swap:
        return goOn(swap(at), next);
    case TSimOp::Switch:
        return switchOn(length, at, next);
    case TSimOp::Call:
        return call(at, next);
    case TSimOp::Return:
        return returnFromCall();
    case TSimOp::Goto:
        return jump(word(at));
    default:
        // The typed groups: arithmetic and conditional jumps.
        if (code >= 0x40)
            return conditionalJump(code, length, at, next);
        return goOn(calculate(code, at), next);
    }
}

TSimCpu::TStep TSimCpu::failed(TSimError error)
{
    return {TOutcome::Failed, error, 0};
}

// After a command that moves data: on to the next command, or the failure.
TSimCpu::TStep TSimCpu::goOn(TSimError error, std::uint16_t next)
{
    if (error != TSimError::None)
        return failed(error);
    FPc = next;
    return {};
}

// A jump target must lie inside the script, after the header.
TSimCpu::TStep TSimCpu::jump(std::uint16_t target)
{
    if (target < SimImageHeaderSize || target >= FImage.size())
        return failed(TSimError::JumpRange);
    FPc = target;
    return {};
}

// MoveB, MoveW and MoveConst: a constant into a variable. MoveConst's constant
// is as wide as its length byte leaves room for.
TSimError TSimCpu::moveConstant(std::uint8_t code, std::size_t length, std::size_t at)
{
    const int size = code == 0x10 ? 1 : code == 0x11 ? 2 : length >= 7 ? 4 : length >= 5 ? 2 : 1;
    const std::uint16_t dest = word(at);
    if (!inRam(dest, size))
        return TSimError::AddressRange;
    const std::uint32_t value = size == 1 ? FImage[at + 2] : size == 2 ? word(at + 2) : dword(at + 2);
    poke(dest, size, value);
    return TSimError::None;
}

// MoveV: type, destination, source.
TSimError TSimCpu::moveVariable(std::size_t at)
{
    const std::uint8_t type = FImage[at];
    if (type > 3)
        return TSimError::WrongType;
    const int size = typeSize(type);
    const std::uint16_t dest = word(at + 1), src = word(at + 3);
    if (!inRam(dest, size) || !inRam(src, size))
        return TSimError::AddressRange;
    poke(dest, size, peek(src, size));
    return TSimError::None;
}

// MoveString: the destination, then the bytes up to the command's end.
TSimError TSimCpu::moveString(std::size_t length, std::size_t at)
{
    const std::uint16_t dest = word(at);
    const int count = static_cast<int>(length) - 3;
    if (!inRam(dest, count))
        return TSimError::AddressRange;
    std::copy_n(FImage.begin() + static_cast<std::ptrdiff_t>(at + 2), count, FRam.begin() + dest);
    return TSimError::None;
}

// Swap: two variables of one type exchange their values.
TSimError TSimCpu::swap(std::size_t at)
{
    const std::uint16_t a = word(at), b = word(at + 2);
    const std::uint8_t type = FImage[at + 4];
    if (type > 3)
        return TSimError::WrongType;
    const int size = typeSize(type);
    if (!inRam(a, size) || !inRam(b, size))
        return TSimError::AddressRange;
    const std::uint32_t value = peek(a, size);
    poke(a, size, peek(b, size));
    poke(b, size, value);
    return TSimError::None;
}

// Switch: a byte variable selects one of the labels (from 1); any other value goes on.
TSimCpu::TStep TSimCpu::switchOn(std::size_t length, std::size_t at, std::uint16_t next)
{
    const std::uint16_t selector = word(at);
    if (!inRam(selector, 1))
        return failed(TSimError::AddressRange);
    const std::size_t labels = (length - 3) / 2;
    const std::size_t n = FRam[selector];
    if (n >= 1 && n <= labels)
        return jump(word(at + 2 * n));
    return goOn(TSimError::None, next);
}

TSimCpu::TStep TSimCpu::call(std::size_t at, std::uint16_t next)
{
    if (FCallStack.size() >= static_cast<std::size_t>(SimCallDepth))
        return failed(TSimError::CallStack);
    if (TStep taken = jump(word(at)); taken.outcome != TOutcome::Executed)
        return taken;
    FCallStack.push_back(next);
    return {};
}

TSimCpu::TStep TSimCpu::returnFromCall()
{
    if (FCallStack.empty())
        return failed(TSimError::CallStack);
    FPc = FCallStack.back();
    FCallStack.pop_back();
    return {};
}

// The second operand of a typed command at `at`: a 4-byte constant, or the
// value of a variable of `size` bytes.
TSimError TSimCpu::secondOperand(bool constant, std::size_t at, int size, std::uint32_t &value) const
{
    if (constant) {
        value = dword(at);
        return TSimError::None;
    }
    if (!inRam(word(at), size))
        return TSimError::AddressRange;
    value = peek(word(at), size);
    return TSimError::None;
}

// A conditional jump: type, the variable, the second operand, the label, and an
// else label when the length byte has room for it.
TSimCpu::TStep TSimCpu::conditionalJump(std::uint8_t code, std::size_t length, std::size_t at, std::uint16_t next)
{
    const std::uint8_t type = FImage[at];
    if (type > 3)
        return failed(TSimError::WrongType);
    const int size = typeSize(type);
    const bool constant = code >= 0x48;
    const std::uint16_t a = word(at + 1);
    if (!inRam(a, size))
        return failed(TSimError::AddressRange);
    std::uint32_t b = 0;
    if (const TSimError error = secondOperand(constant, at + 3, size, b); error != TSimError::None)
        return failed(error);
    const std::size_t labelAt = at + (constant ? 7 : 5);
    if (compare(code & 0x07, type, peek(a, size), b))
        return jump(word(labelAt));
    if (length >= static_cast<std::size_t>(SimOpLength(static_cast<TSimOp>(code))) + 2)
        return jump(word(labelAt + 2));
    return goOn(TSimError::None, next);
}

// Arithmetic: type, the destination, the first variable, the second operand.
TSimError TSimCpu::calculate(std::uint8_t code, std::size_t at)
{
    const std::uint8_t type = FImage[at];
    if (type > 3)
        return TSimError::WrongType;
    const int size = typeSize(type);
    const bool constant = (code & 0xF0) == 0x30;
    const std::uint16_t dest = word(at + 1), a = word(at + 3);
    if (!inRam(dest, size) || !inRam(a, size))
        return TSimError::AddressRange;
    std::uint32_t b = 0;
    if (const TSimError error = secondOperand(constant, at + 5, size, b); error != TSimError::None)
        return error;
    const TArith result = arithmetic(code & 0x0F, type, peek(a, size), b);
    if (result.error != TSimError::None)
        return result.error;
    poke(dest, size, result.value);
    return TSimError::None;
}
