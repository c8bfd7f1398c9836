#pragma once
// The device's script error codes with their short and long texts.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct TError {
    std::uint16_t number = 0;
    std::string Short; // at most 255 characters
    std::string Text;
};

class TErrorList {
public:
    // Adds an error in profile order; the short text is cut to 255 characters.
    void Add(TError error);
    void add(TError error) { Add(std::move(error)); }
    // The first error with the number, else DefaultError; never nothing.
    [[nodiscard]] const TError &GetError(std::uint16_t Number) const;
    [[nodiscard]] const std::vector<TError> &errors() const { return FErrors; }
    [[nodiscard]] int count() const { return static_cast<int>(FErrors.size()); }
    void clear();

    const TError DefaultError{0, "Undefined error code", "For this error number no error text is defined"};

private:
    std::vector<TError> FErrors;
    std::unordered_map<std::uint16_t, std::size_t> FFirst;
};
