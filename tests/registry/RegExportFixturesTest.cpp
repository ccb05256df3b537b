// Registry exports as people have them, read by our reader: every line is read (none
// skipped) and the keys hold the values with the types and bytes the tools exported.
//
// The fixtures in tests/fixtures/registry:
// - wine-regedit-export.reg, wine-regedit-export-environment.reg: Wine's regedit /e of two
//   branches of a fresh prefix (UTF-16LE with a BOM, CR LF, hex data wrapped at 80 columns),
//   trimmed by whole values;
// - wine-reg-export.reg: Wine's reg export of another branch (the same form);
// - windows-regedit-export.reg: written the way Windows' regedit exports (UTF-16LE with a
//   BOM, CR LF, hex(2), hex(7), hex(b) and hex: wrapped at 80 columns with two-space
//   continuations, dword:, @ for the default value, a blank line after every key);
// - hivexregedit-export.reg: hivexregedit --export of a hive filled by hivexregedit --merge
//   (8-bit text, LF, no wrapping, every string as hex(1) and binary as hex(3)).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RegistryTestSupport.h"
#include "platform/System.h"
#include "registry/RegFile.h"

namespace tq {
namespace {

using test::Wide;

struct FixtureValue {
    std::string key; // rooted
    const char* name;
    std::uint32_t type;
    RegBytes data;
};

struct Fixture {
    const char* file;
    std::map<std::string, size_t> valueCounts; // rooted key -> how many values it holds
    std::vector<FixtureValue> values;
};

RegBytes Counting(size_t count) {
    RegBytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// The LOGFONTW of Wine's caption font: bold "MS Shell Dlg".
RegBytes CaptionFont() {
    RegBytes font = {0xF5, 0xFF, 0xFF, 0xFF};
    font.resize(16);
    for (std::uint8_t b : {0xBC, 0x02, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x22})
        font.push_back(b);
    for (std::uint8_t b : Wide("MS Shell Dlg"))
        font.push_back(b);
    font.resize(92);
    return font;
}

std::vector<Fixture> Fixtures() {
    const std::string desktop = "HKEY_CURRENT_USER\\Control Panel\\Desktop";
    const std::string metrics = desktop + "\\WindowMetrics";
    const std::string environment =
        "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";
    const std::string winebus = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\ROOT\\WINE\\"
                                "WINEBUS";
    const std::string txtfile = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\txtfile";
    const std::string viewer = "HKEY_CURRENT_USER\\Software\\Contoso\\Viewer";
    const std::string contoso = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Contoso";
    const std::string contosoViewer = contoso + "\\Viewer";
    return {
        {"wine-regedit-export.reg",
         {{desktop, 6}, {metrics, 3}},
         {
             {desktop, "ActiveWndTrackTimeout", kRegDword, {0, 0, 0, 0}},
             {desktop, "ClickLockTime", kRegDword, {0xB0, 0x04, 0, 0}},
             {desktop, "DragFullWindows", kRegSz, Wide("0\0", 2)},
             {desktop, "UserPreferencesMask", kRegBinary, {0x30, 0, 2, 0x80, 0x12, 0, 0, 0}},
             {desktop, "Wallpaper", kRegSz, Wide("\0", 1)},
             {metrics, "CaptionFont", kRegBinary, CaptionFont()},
             {metrics, "IconSpacing", kRegSz, Wide("-1125\0", 6)},
         }},
        {"wine-regedit-export-environment.reg",
         {{environment, 7}},
         {
             {environment, "ComSpec", kRegExpandSz, Wide("%SystemRoot%\\system32\\cmd.exe\0", 30)},
             {environment, "TMP", kRegExpandSz, Wide("%SystemRoot%\\temp\0", 18)},
             {environment, "windir", kRegExpandSz, Wide("%SystemRoot%\0", 13)},
             {environment, "winsysdir", kRegSz, Wide("C:\\windows\\system32\0", 20)},
         }},
        {"wine-reg-export.reg",
         {{winebus, 7}, {winebus + "\\Device Parameters", 0}},
         {
             {winebus, "ConfigFlags", kRegDword, {0, 0, 0, 0}},
             {winebus, "Driver", kRegSz,
              Wide("{4D36E97D-E325-11CE-BFC1-08002BE10318}\\0000\0", 44)},
             // Exported without its closing NUL; regedit adds one as it imports.
             {winebus, "HardwareId", kRegMultiSz, Wide("root\\winebus\0\0C:\\windows\\inf\0", 29)},
         }},
        {"windows-regedit-export.reg",
         {{txtfile, 3},
          {txtfile + "\\DefaultIcon", 1},
          {txtfile + "\\shell", 0},
          {txtfile + "\\shell\\open\\command", 1},
          {viewer, 7}},
         {
             {txtfile, "", kRegSz, Wide("Text Document\0", 14)},
             {txtfile, "EditFlags", kRegDword, {0, 0, 0x21, 0}},
             {txtfile, "FriendlyTypeName", kRegExpandSz,
              Wide("@%SystemRoot%\\system32\\notepad.exe,-469\0", 40)},
             {txtfile + "\\shell\\open\\command", "", kRegExpandSz,
              Wide("%SystemRoot%\\system32\\NOTEPAD.EXE %1\0", 37)},
             {viewer, "Path", kRegSz, Wide("C:\\Program Files\\Contoso\\viewer.exe\0", 36)},
             {viewer, "Caption", kRegSz, Wide("Say \"hi\" – Übersicht\0", 24)},
             {viewer, "Empty", kRegSz, Wide("\0", 1)},
             {viewer, "Recent", kRegMultiSz,
              Wide("C:\\Users\\Public\\a.txt\0D:\\Daten\\Bericht 2024.txt\0\0", 49)},
             {viewer, "LastRun", kRegQword, {0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2F, 0xDA, 1}},
             {viewer, "Placement", kRegBinary, Counting(0x2C)},
             {viewer, "Count", kRegDword, {42, 0, 0, 0}},
         }},
        {"hivexregedit-export.reg",
         {{contoso, 1}, {contosoViewer, 7}, {contosoViewer + "\\Empty", 0}},
         {
             {contoso, "", kRegSz, Wide("Contoso Tools\0", 14)},
             {contosoViewer, "InstallDir", kRegSz, Wide("C:\\Program Files\\Contoso\0", 25)},
             {contosoViewer, "Key", kRegBinary, {0xDE, 0xAD, 0xBE, 0xEF}},
             {contosoViewer, "Nothing", kRegNone, {}},
             {contosoViewer, "Path", kRegExpandSz, Wide("%ProgramFiles%\\Contoso\0", 23)},
             {contosoViewer, "Plugins", kRegMultiSz, Wide("a.dll\0b.dll\0\0", 13)},
             {contosoViewer, "Stamp", kRegQword, {8, 7, 6, 5, 4, 3, 2, 1}},
             {contosoViewer, "Version", kRegDword, {3, 2, 1, 0}},
         }},
    };
}

TEST(RegExportFixturesTest, ReadsEveryLineOfRealExports) {
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.file);
        const std::string path =
            platform::FromHostPath(std::string(TQ_FIXTURES_DIR) + "/registry/" + fixture.file);
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
        RegFileContent content;
        std::string error;
        ASSERT_TRUE(ParseRegText(bytes, path, content, error)) << error;
        for (const RegFileSkippedLine& skipped : content.skipped)
            ADD_FAILURE() << "line " << skipped.line << " skipped: " << skipped.reason;
        auto store = std::make_shared<MemoryRegistryStore>();
        ASSERT_TRUE(ApplyRegContent(*store, content, error)) << error;

        for (const auto& [key, count] : fixture.valueCounts) {
            TFastRegistry reg(store);
            std::vector<std::string> names;
            ASSERT_TRUE(reg.OpenKeyReadOnly(key)) << key;
            reg.GetValueNames(names);
            EXPECT_EQ(names.size(), count) << key;
        }
        for (const FixtureValue& v : fixture.values) {
            SCOPED_TRACE(v.key + " | " + v.name);
            auto [type, data] = test::ValueOf(store, v.key, v.name);
            EXPECT_EQ(type, v.type);
            EXPECT_EQ(data, v.data);
        }
    }
}

} // namespace
} // namespace tq
