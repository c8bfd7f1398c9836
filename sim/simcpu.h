#pragma once
// The script engine of the simulated gateway: the downloaded image, the user RAM
// and the program counter, executing one command of the instruction set at a time.
#include "sim/instructionset.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class TSimCpu {
public:
    // What one step did.
    enum class TOutcome {
        Executed, // the command ran (or was stepped over); the PC moved on
        Stopped,  // Stop command, end mark or end of image; the PC stays on it
        Failed,   // the command failed with an error; the PC stays on it
    };
    struct TStep {
        TOutcome outcome = TOutcome::Executed;
        TSimError error = TSimError::None;
        std::uint16_t delayMs = 0; // a Delay command asks the run to wait this long
    };

    TSimCpu();

    // Takes a new image: the PC goes to the first command, RAM and call stack are cleared.
    void load(std::vector<std::uint8_t> image);
    void unload();
    [[nodiscard]] bool hasImage() const { return !FImage.empty(); }
    [[nodiscard]] const std::vector<std::uint8_t> &image() const { return FImage; }

    // The address where a run from the start begins: the first command, or 0 without image.
    [[nodiscard]] std::uint16_t startAddress() const;
    [[nodiscard]] std::uint16_t pc() const { return FPc; }
    // Sets the PC; addresses inside the header mean the start of the script.
    void setPc(std::uint16_t address);
    void restart(); // PC to the start, call stack emptied (RAM kept)

    [[nodiscard]] TStep step();

    void clearRam();
    [[nodiscard]] std::span<std::uint8_t, SimUserRamSize> ram() { return FRam; }
    [[nodiscard]] std::span<const std::uint8_t, SimUserRamSize> ram() const { return FRam; }
    // Big-endian value of `size` bytes (1, 2 or 4) at a RAM address; 0 outside RAM.
    [[nodiscard]] std::uint32_t peek(std::uint16_t address, int size) const;
    void poke(std::uint16_t address, int size, std::uint32_t value);

private:
    [[nodiscard]] TStep execute(std::uint8_t code, std::size_t length, std::size_t at, std::uint16_t next);
    [[nodiscard]] static TStep failed(TSimError error);
    [[nodiscard]] TStep goOn(TSimError error, std::uint16_t next);
    [[nodiscard]] TStep jump(std::uint16_t target);
    [[nodiscard]] TSimError moveConstant(std::uint8_t code, std::size_t length, std::size_t at);
    [[nodiscard]] TSimError moveVariable(std::size_t at);
    [[nodiscard]] TSimError moveString(std::size_t length, std::size_t at);
    [[nodiscard]] TSimError swap(std::size_t at);
    [[nodiscard]] TStep switchOn(std::size_t length, std::size_t at, std::uint16_t next);
    [[nodiscard]] TStep call(std::size_t at, std::uint16_t next);
    [[nodiscard]] TStep returnFromCall();
    [[nodiscard]] TSimError secondOperand(bool constant, std::size_t at, int size, std::uint32_t &value) const;
    [[nodiscard]] TStep conditionalJump(std::uint8_t code, std::size_t length, std::size_t at, std::uint16_t next);
    [[nodiscard]] TSimError calculate(std::uint8_t code, std::size_t at);
    [[nodiscard]] std::uint16_t word(std::size_t at) const;
    [[nodiscard]] std::uint32_t dword(std::size_t at) const;

    std::vector<std::uint8_t> FImage;
    std::array<std::uint8_t, SimUserRamSize> FRam{};
    std::vector<std::uint16_t> FCallStack;
    std::uint16_t FPc = 0;
};
