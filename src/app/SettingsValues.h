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

// A size saved at fromDpi, at toDpi (fromDpi 0: not known, kept as it is).
int ScaleToDpi(int size, int fromDpi, int toDpi);

// The widths `defaults` gives for listWidth.
std::vector<int> DefaultColumnWidths(const TColumnDefaults& defaults, int listWidth);
// Stored widths of <formName>0.., each defaulting as `defaults` gives for listWidth, scaled
// from the DPI they were saved at (<formName>Dpi) to dpi.
std::vector<int> ReadColumnWidths(std::string_view settingsFile, std::string_view formName,
                                  const TColumnDefaults& defaults, int listWidth, int dpi = 0);
// Whether the user's own widths are stored (the first column's).
bool HasSavedColumnWidths(std::string_view settingsFile, std::string_view formName);
// Writes the widths and, when given, the DPI they were taken at.
void WriteColumnWidths(std::string_view settingsFile, std::string_view formName,
                       std::span<const int> widths, int dpi = 0);
// The DPI a form's column widths were saved at (<formName>Dpi); 0 when not saved.
int ReadColumnsDpi(std::string_view settingsFile, std::string_view formName);
void WriteColumnsDpi(std::string_view settingsFile, std::string_view formName, int dpi);

} // namespace tq
