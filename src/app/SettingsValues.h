#pragma once
// The result list's column widths in Settings.dat (section "Columns", keys <form>0,
// <form>1 ...). A value that is missing or not a whole number reads as the default.

#include <span>
#include <string_view>
#include <vector>

namespace tq {

// Round to nearest, halves to even.
int RoundHalfEven(double value);

// How a list's default column widths follow its width: column i gets
// round((listWidth - Reserve) * Shares[i]) - Less.
struct TColumnDefaults {
    std::span<const double> Shares;
    int Reserve = 0;
    int Less = 0;
};

// The main window's result list: Key, Entry, Problem.
TColumnDefaults MainFormColumnDefaults();

// Stored widths of <formName>0.., each defaulting as `defaults` gives for listWidth.
std::vector<int> ReadColumnWidths(std::string_view settingsFile, std::string_view formName,
                                  const TColumnDefaults& defaults, int listWidth);
void WriteColumnWidths(std::string_view settingsFile, std::string_view formName,
                       std::span<const int> widths);

} // namespace tq
