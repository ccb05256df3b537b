#pragma once
// Where a window stands: its placement saved in Settings.dat (section "Forms", keys
// <form>.Left, .Top, .Width, .Height and .Max) and the arithmetic that turns a saved
// placement into the bounds to apply on the monitors present now. No window code here:
// the windows hand in their size and the monitors' work areas.

#include <span>
#include <string_view>

namespace tq {

struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// A missing value or one that is not a whole number reads as kPlacementMissing.
constexpr int kPlacementMissing = -100;

struct TFormPlacement {
    int Left = kPlacementMissing;
    int Top = kPlacementMissing;
    int Width = kPlacementMissing;
    int Height = kPlacementMissing;
    bool Maximized = false;
    int Dpi = 0; // the DPI the sizes were saved at; 0: not saved (taken as they are)
};

TFormPlacement ReadFormPlacement(std::string_view settingsFile, std::string_view formName);
// A maximised window writes only <form>.Max = "True" and keeps its last normal bounds in
// the file; otherwise .Max = "False", then .Height, .Width, .Left, .Top and .Dpi.
void WriteFormPlacement(std::string_view settingsFile, std::string_view formName,
                        const TFormPlacement& placement);

struct TPlacementResult {
    TScreenRect Bounds;
    bool Maximized = false;
};

// The bounds to give a window whose saved placement is `saved` and whose current (designed)
// size is `current`. `screen` is the primary monitor's work area (centring and default
// sizes follow it); `monitors` are the work areas of all monitors present (empty: the
// screen alone). dpi is the window's DPI now.
//  - sizes saved at another DPI are scaled to dpi, so texts that fitted still fit;
//  - a saved height or width below 20 (a first start) becomes two thirds of the screen's,
//    so that the list's long keys have room;
//  - a position more than 10 pixels outside the desktop centres the window, with its
//    size, on the screen;
//  - bounds that then lie on no monitor at all (one was removed, or they fall into a gap
//    between monitors) are moved onto the nearest monitor, shrunk to fit when needed.
TPlacementResult ResolveFormPlacement(const TFormPlacement& saved, TScreenRect current,
                                      TScreenRect screen, std::span<const TScreenRect> monitors,
                                      int dpi = 96);

} // namespace tq
