#include <gtest/gtest.h>

#include <vector>

#include "app/FormPlacement.h"
#include "app/SettingsValues.h"
#include "support/TempFolder.h"
#include "files/IniFile.h"

namespace tq {
namespace {

constexpr TScreenRect kScreen{0, 0, 1024, 768};
constexpr TScreenRect kDesigned{0, 0, 847, 635};

TScreenRect Resolve(int left, int top, int width = 500, int height = 300,
                    std::vector<TScreenRect> monitors = {kScreen}) {
    TFormPlacement saved;
    saved.Left = left;
    saved.Top = top;
    saved.Width = width;
    saved.Height = height;
    return ResolveFormPlacement(saved, kDesigned, kScreen, monitors).Bounds;
}

void ExpectRect(const TScreenRect& r, int left, int top, int width, int height) {
    EXPECT_EQ(r.Left, left);
    EXPECT_EQ(r.Top, top);
    EXPECT_EQ(r.Width, width);
    EXPECT_EQ(r.Height, height);
}

TEST(ResolveFormPlacement, KeepsAVisiblePositionAndCentresOneFarOffTheDesktop) {
    struct Case {
        int left, top;
        int wantLeft, wantTop;
    } cases[] = {
        {100, 50, 100, 50},                               // on screen
        {-5, 50, -5, 50},                                 // a little off the left edge
        {-11, 50, 512 - 250, 384 - 150},                  // far off: centred
        {100, 768 + 11, 512 - 250, 384 - 150},            // far below
        {1024 + 11, 50, 512 - 250, 384 - 150},            // far right
        {kPlacementMissing, kPlacementMissing, 262, 234}, // never saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top);
        const TScreenRect r = Resolve(c.left, c.top);
        EXPECT_EQ(r.Left, c.wantLeft);
        EXPECT_EQ(r.Top, c.wantTop);
    }
}

// A first start (or a size too small to be meant) uses two thirds of the work area, centred
// when no position was saved either.
TEST(ResolveFormPlacement, ReplacesTinySizesByTwoThirdsOfTheWorkArea) {
    ExpectRect(Resolve(10, 10, 15, 19), 10, 10, 682, 512);
    const TScreenRect workArea{0, 0, 1280, 994}; // 1280 x 1024 less a task bar
    const TFormPlacement never;
    ExpectRect(ResolveFormPlacement(never, kDesigned, workArea, {}).Bounds, 214, 166, 853, 662);
}

// Sizes saved at one DPI keep their texts' room at another; a file without the DPI (an
// older one) is taken as it is.
TEST(ResolveFormPlacement, ScalesSizesSavedAtAnotherDpi) {
    const TScreenRect large{0, 0, 1920, 1040};
    struct Case {
        int savedDpi, dpi, wantWidth, wantHeight;
    } cases[] = {
        {96, 144, 750, 450}, {144, 96, 333, 200}, {144, 144, 500, 300}, {0, 144, 500, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.savedDpi << " -> " << c.dpi);
        TFormPlacement saved{100, 50, 500, 300, false, c.savedDpi};
        ExpectRect(ResolveFormPlacement(saved, kDesigned, large, {}, c.dpi).Bounds, 100, 50,
                   c.wantWidth, c.wantHeight);
    }
}

// Bounds that the edge tolerance lets through but that show on no monitor are moved onto
// the nearest one instead of opening where nobody can see or grab the window.
TEST(ResolveFormPlacement, MovesBoundsThatLieOnNoMonitorOntoTheNearest) {
    // Just below the screen, inside the 10-pixel tolerance.
    ExpectRect(Resolve(100, 768 + 10), 100, 768 - 300, 500, 300);
    // A second monitor to the right, above the primary's top: a window saved there stays.
    const std::vector<TScreenRect> two = {kScreen, {1024, -200, 800, 600}};
    ExpectRect(Resolve(1500, -150, 200, 100, two), 1500, -150, 200, 100);
    // The same window after the second monitor was unplugged is brought back.
    ExpectRect(Resolve(1500, -150, 200, 100, {kScreen}), 412, 334, 200, 100);
    // In the gap below a shorter primary, beside a taller second monitor: onto the nearer
    // one, the second.
    ExpectRect(Resolve(900, 700, 100, 50, {{0, 0, 1024, 600}, {1024, 0, 800, 800}}), 1024, 700, 100,
               50);
    // Larger than the monitor it lands on: shrunk to fit.
    ExpectRect(Resolve(1030, 0, 2000, 2000, {kScreen}), 0, 0, 1024, 768);
}

TEST(ResolveFormPlacement, KeepsTheMaximisedFlag) {
    TFormPlacement saved;
    saved.Maximized = true;
    EXPECT_TRUE(ResolveFormPlacement(saved, kDesigned, kScreen, {}).Maximized);
}

TEST(FormPlacementSettings, RoundTripsAndKeepsNormalBoundsWhenMaximised) {
    test::TempFolder folder;
    const std::string settings = folder / "Settings.dat";
    WriteFormPlacement(settings, "MainForm", {12, 34, 560, 780, false, 144});
    TFormPlacement read = ReadFormPlacement(settings, "MainForm");
    EXPECT_EQ(read.Dpi, 144);
    EXPECT_EQ(read.Left, 12);
    EXPECT_EQ(read.Top, 34);
    EXPECT_EQ(read.Width, 560);
    EXPECT_EQ(read.Height, 780);
    EXPECT_FALSE(read.Maximized);
    EXPECT_EQ(ReadIniString(settings, "Forms", "MainForm.Max"), "False");

    WriteFormPlacement(settings, "MainForm", {0, 0, 2000, 2000, true});
    read = ReadFormPlacement(settings, "MainForm");
    EXPECT_TRUE(read.Maximized);
    EXPECT_EQ(read.Width, 560);
    // Another window's keys are its own.
    EXPECT_EQ(ReadFormPlacement(settings, "BackupForm").Width, kPlacementMissing);
}

TEST(FormPlacementSettings, ReadsNumbersThatAreNotNumbersAsMissing) {
    test::TempFolder folder;
    const std::string settings =
        folder.File("Settings.dat", "[Forms]\r\nMainForm.Left=12px\r\nMainForm.Top= +40 \r\n"
                                    "MainForm.Width=\r\nMainForm.Max=true\r\n");
    const TFormPlacement read = ReadFormPlacement(settings, "MainForm");
    EXPECT_EQ(read.Left, kPlacementMissing);
    EXPECT_EQ(read.Top, 40);
    EXPECT_EQ(read.Width, kPlacementMissing);
    EXPECT_EQ(read.Height, kPlacementMissing);
    EXPECT_TRUE(read.Maximized);
}

TEST(ColumnWidths, DefaultFromTheListWidthAndRoundTrip) {
    test::TempFolder folder;
    const std::string settings = folder / "Settings.dat";
    // (W - 30) * share, halves to even, less 20: W = 835 gives 402.5 -> 402, 161, 241.5 -> 242.
    EXPECT_EQ(ReadColumnWidths(settings, "MainForm", MainFormColumnDefaults(), 835),
              (std::vector<int>{382, 141, 222}));
    const int widths[] = {300, 120, 90};
    WriteColumnWidths(settings, "MainForm", widths);
    EXPECT_EQ(ReadColumnWidths(settings, "MainForm", MainFormColumnDefaults(), 835),
              (std::vector<int>{300, 120, 90}));
    EXPECT_EQ(ReadIniString(settings, "Columns", "MainForm2"), "90");
    EXPECT_TRUE(HasSavedColumnWidths(settings, "MainForm"));
    EXPECT_FALSE(HasSavedColumnWidths(settings, "BackupForm"));
}

// Widths saved at 96 DPI open at 150 % as wide as their texts then are.
TEST(ColumnWidths, AreScaledFromTheDpiTheyWereSavedAt) {
    test::TempFolder folder;
    const std::string settings = folder / "Settings.dat";
    const int widths[] = {300, 120, 91};
    WriteColumnWidths(settings, "MainForm", widths, 96);
    EXPECT_EQ(ReadColumnsDpi(settings, "MainForm"), 96);
    EXPECT_EQ(ReadColumnWidths(settings, "MainForm", MainFormColumnDefaults(), 835, 144),
              (std::vector<int>{450, 180, 136}));
    EXPECT_EQ(ReadColumnWidths(settings, "MainForm", MainFormColumnDefaults(), 835, 96),
              (std::vector<int>{300, 120, 91}));
}

} // namespace
} // namespace tq
