// Settings.dat from outside (edited by hand, or left by another version): every number
// the program reads is the whole number the file gives or the default, the one-shot reader
// agrees with the INI text in memory, and column widths written through the real file come
// back while the keys around them stay. The readers take only a path, so each input goes
// through the Settings.dat of this process's folder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/FileCacheExpiry.h"
#include "app/SettingsValues.h"
#include "app/SortCells.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"

namespace {

using tq::fuzz::Require;

constexpr std::string_view kForm = "MainForm";

// Keys the program reads that a width write must leave alone.
struct TOtherKey {
    std::string_view Section;
    std::string_view Key;
};
constexpr TOtherKey kOtherKeys[] = {{"FileCache", "Created"}, {"Columns", "BackupForm0"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& dataDir = tq::fuzz::TProcessFolder::Path();
    const std::string file = tq::SettingsFileOf(dataDir);
    Require(tq::platform::WriteWholeFile(file, bytes), "the input file is written");
    const tq::TIniFile ini(bytes);

    const tq::TColumnDefaults defaults = tq::MainFormColumnDefaults();
    const int listWidth = 830;
    const std::vector<int> widths = tq::ReadColumnWidths(file, kForm, defaults, listWidth);
    Require(widths.size() == defaults.Shares.size(), "one width per column");
    for (size_t i = 0; i < widths.size(); ++i) {
        const std::string key = std::string(kForm) + std::to_string(i);
        const std::string text = ini.ReadString("Columns", key);
        Require(tq::ReadIniString(file, "Columns", key) ==
                    tq::CutToCharacters(text, tq::kIniTextLimit),
                "the one-shot reader gives the value in memory, cut");
        const int fallback =
            tq::RoundHalfEven((listWidth - defaults.Reserve) * defaults.Shares[i]) - defaults.Less;
        if (text.size() < tq::kIniTextLimit) {
            const std::optional<int32_t> number = tq::ReadInt32(text);
            Require(widths[i] == (number ? *number : fallback),
                    "a width is the file's whole number or the default");
        }
    }

    const int64_t created = tq::ReadFileCacheCreated(dataDir);
    const std::optional<int32_t> day = tq::ReadInt32(ini.ReadString("FileCache", "Created"));
    Require(created == 0 || (day && *day == created) || created != static_cast<int32_t>(created),
            "the cache date is the file's whole number or 0");

    std::vector<std::string> others;
    for (const TOtherKey& other : kOtherKeys)
        others.push_back(tq::ReadIniString(file, other.Section, other.Key));
    std::vector<int> written;
    for (size_t i = 0; i < widths.size(); ++i)
        written.push_back(widths[i] + static_cast<int>(i) * 7 - 3);
    tq::WriteColumnWidths(file, kForm, written);
    Require(tq::ReadColumnWidths(file, kForm, defaults, listWidth) == written,
            "written widths read back");
    for (size_t i = 0; i < std::size(kOtherKeys); ++i)
        Require(tq::ReadIniString(file, kOtherKeys[i].Section, kOtherKeys[i].Key) == others[i],
                "writing widths leaves the other keys alone");
    return 0;
}
