/*
 * Saves and restores window placement as keys of the settings file's Forms section, and fits a
 * saved placement to the monitors present now. ReadFormPlacement and WriteFormPlacement use the
 * same <form>.<field> keys built by KeyOf. ResolveFormPlacement then takes the values it reads
 * through DPI scaling, default sizes, a check against the desktop's bounds and a check against
 * each monitor. The helpers in the anonymous namespace do the rectangle arithmetic.
 */
#include "app/FormPlacement.h"

#include <algorithm>
#include <climits>
#include <string>

#include "files/IniFile.h"
#include "app/SettingsValues.h"
#include "files/TextFunctions.h"

namespace tq {

namespace {

constexpr std::string_view kSection = "Forms";

std::string KeyOf(std::string_view formName, std::string_view field) {
    return std::string(formName) + "." + std::string(field);
}

// The bounding box of all monitors, gaps between them included: {0,0,1920,1080} and
// {1920,0,1280,1024} give {0,0,3200,1080}. An empty list falls back to screen.
TScreenRect DesktopOf(TScreenRect screen, std::span<const TScreenRect> monitors) {
    if (monitors.empty()) return screen;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (const TScreenRect& m : monitors) {
        left = std::min(left, m.Left);
        top = std::min(top, m.Top);
        right = std::max(right, m.Right());
        bottom = std::max(bottom, m.Bottom());
    }
    return {left, top, right - left, bottom - top};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(const TScreenRect& a, const TScreenRect& b) {
    return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() && b.Top < a.Bottom();
}

// Distance between two rectangles along one axis: 0 when they overlap on it.
long long Gap(int aStart, int aEnd, int bStart, int bEnd) {
    // Each value is widened to long long before the subtraction, so far-apart int coordinates
    // cannot overflow.
    if (aEnd <= bStart) return static_cast<long long>(bStart) - aEnd;
    if (bEnd <= aStart) return static_cast<long long>(aStart) - bEnd;
    return 0;
}

long long DistanceSquared(const TScreenRect& a, const TScreenRect& b) {
    const long long dx = Gap(a.Left, a.Right(), b.Left, b.Right());
    const long long dy = Gap(a.Top, a.Bottom(), b.Top, b.Bottom());
    return dx * dx + dy * dy;
}

// Shifts (and if needed shrinks) r so that it lies inside area.
TScreenRect MoveInside(TScreenRect r, const TScreenRect& area) {
    // Shrinking first keeps the clamp's upper bound at or above its lower one, as std::clamp
    // requires. For example, area {1920,0,1280,1024} and r {3300,100,800,600} give Left 2400.
    r.Width = std::min(r.Width, area.Width);
    r.Height = std::min(r.Height, area.Height);
    r.Left = std::clamp(r.Left, area.Left, area.Right() - r.Width);
    r.Top = std::clamp(r.Top, area.Top, area.Bottom() - r.Height);
    return r;
}

} // namespace

TFormPlacement ReadFormPlacement(std::string_view settingsFile, std::string_view formName) {
    TFormPlacement p;
    // Each default is kPlacementMissing, so a missing or non-numeric key leaves that field at
    // -100, which ResolveFormPlacement treats as a size below 20.
    p.Height = ReadIniInteger(settingsFile, kSection, KeyOf(formName, "Height"), p.Height);
    p.Width = ReadIniInteger(settingsFile, kSection, KeyOf(formName, "Width"), p.Width);
    p.Left = ReadIniInteger(settingsFile, kSection, KeyOf(formName, "Left"), p.Left);
    p.Top = ReadIniInteger(settingsFile, kSection, KeyOf(formName, "Top"), p.Top);
    p.Maximized = TextEquals(ReadIniString(settingsFile, kSection, KeyOf(formName, "Max")), "True");
    // A negative Dpi reads as 0, the value meaning not saved.
    p.Dpi = std::max(0, ReadIniInteger(settingsFile, kSection, KeyOf(formName, "Dpi"), 0));
    return p;
}

void WriteFormPlacement(std::string_view settingsFile, std::string_view formName,
                        const TFormPlacement& placement) {
    // The early return leaves the last normal bounds already in the file untouched.
    if (placement.Maximized) {
        WriteIniString(settingsFile, kSection, KeyOf(formName, "Max"), "True");
        return;
    }
    WriteIniString(settingsFile, kSection, KeyOf(formName, "Max"), "False");
    WriteIniString(settingsFile, kSection, KeyOf(formName, "Height"),
                   std::to_string(placement.Height));
    WriteIniString(settingsFile, kSection, KeyOf(formName, "Width"),
                   std::to_string(placement.Width));
    WriteIniString(settingsFile, kSection, KeyOf(formName, "Left"), std::to_string(placement.Left));
    WriteIniString(settingsFile, kSection, KeyOf(formName, "Top"), std::to_string(placement.Top));
    // With Dpi 0 no key is written, so a Dpi already in the file stays.
    if (placement.Dpi > 0)
        WriteIniString(settingsFile, kSection, KeyOf(formName, "Dpi"),
                       std::to_string(placement.Dpi));
}

TPlacementResult ResolveFormPlacement(const TFormPlacement& saved, TScreenRect current,
                                      TScreenRect screen, std::span<const TScreenRect> monitors,
                                      int dpi) {
    TPlacementResult result;
    const TScreenRect desktop = DesktopOf(screen, monitors);
    TScreenRect r{saved.Left, saved.Top, saved.Width, saved.Height};
    // Only real sizes are scaled. A missing -100 is left for the defaults below, which also catch
    // a scaled size that ends up below 20.
    if (r.Width >= 20) r.Width = ScaleToDpi(r.Width, saved.Dpi, dpi);
    if (r.Height >= 20) r.Height = ScaleToDpi(r.Height, saved.Dpi, dpi);
    // A 1920x1040 screen gives a height of 693 and a width of 1280.
    if (r.Height < 20) r.Height = screen.Height * 2 / 3;
    if (r.Width < 20) r.Width = screen.Width * 2 / 3;
    if (r.Top < desktop.Top - 10 || r.Top > desktop.Bottom() + 10 || r.Left < desktop.Left - 10 ||
        r.Left > desktop.Right() + 10) {
        // The window is centred using the size just settled: a 1280-wide window on a 1920-wide
        // screen at Left 0 gets Left 320.
        r.Left = screen.Left + screen.Width / 2 - r.Width / 2;
        r.Top = screen.Top + screen.Height / 2 - r.Height / 2;
    }

    // The desktop box spans the gaps between monitors, so a position inside it can still show on
    // no monitor; this step checks each monitor on its own.
    std::span<const TScreenRect> areas = monitors;
    if (areas.empty()) areas = std::span<const TScreenRect>(&screen, 1);
    const bool visible = std::any_of(areas.begin(), areas.end(),
                                     [&](const TScreenRect& m) { return Overlaps(r, m); });
    if (!visible) {
        const TScreenRect* nearest = &areas.front();
        // Strict less-than keeps the first of two equally near monitors.
        for (const TScreenRect& m : areas)
            if (DistanceSquared(r, m) < DistanceSquared(r, *nearest)) nearest = &m;
        r = MoveInside(r, *nearest);
    }
    result.Bounds = r;
    result.Maximized = saved.Maximized;
    return result;
}

} // namespace tq
