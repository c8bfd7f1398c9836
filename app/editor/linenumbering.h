#pragma once
// How the line numbers a user types map to editor rows, for a view that numbers
// its lines its own way (the debug view counts "Initialization" as line 0).
class ILineNumbering {
public:
    virtual ~ILineNumbering() = default;
    // The editor row (from 0) of a line number as the view shows it.
    [[nodiscard]] virtual int rowOfLine(int line) const = 0;
};
