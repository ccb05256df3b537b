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
};

TFormPlacement ReadFormPlacement(std::string_view settingsFile, std::string_view formName);
// A maximised window writes only <form>.Max = "True" and keeps its last normal bounds in
// the file; otherwise .Max = "False", then .Height, .Width, .Left and .Top.
void WriteFormPlacement(std::string_view settingsFile, std::string_view formName,
                        const TFormPlacement& placement);

struct TPlacementResult {
    TScreenRect Bounds;
    bool Maximized = false;
};

// The bounds to give a window whose saved placement is `saved` and whose current (designed)
// size is `current`. `screen` is the primary monitor (centring and default sizes follow
// it); `monitors` are the work areas of all monitors present (empty: the screen alone).
//  - a position more than 10 pixels outside the desktop centres the window, with its
//    current size, on the screen;
//  - a saved height or width below 20 becomes 400 (320 on a screen under 600 high) or 640
//    (380 on a screen under 800 wide), these sizes taken at the window's dpi (96 = as
//    written);
//  - bounds that then lie on no monitor at all (one was removed, or they fall into a gap
//    between monitors) are moved onto the nearest monitor, shrunk to fit when needed.
TPlacementResult ResolveFormPlacement(const TFormPlacement& saved, TScreenRect current,
                                      TScreenRect screen, std::span<const TScreenRect> monitors,
                                      int dpi = 96);

} // namespace tq
