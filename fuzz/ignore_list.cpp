// Ignore lists (IgnoreList.dat and its two siblings, written by users): every entry is a
// trimmed, lower-case, non-empty line without its "//" note; a list written back one entry
// a line reads the same; and the three files of a data folder give their entries in file
// order, as their texts do one by one. The folder reader takes only a path, so the input,
// cut in three, goes through files of this process's folder.
// Input: one control byte (bit i: file i exists), then the text, cut in three at NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/IgnoreList.h"
#include "files/TextFunctions.h"

namespace {

using tq::fuzz::Require;

void CheckEntries(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        Require(!entry.empty() && entry == tq::Trim(entry), "an entry is trimmed, not empty");
        Require(entry == tq::AsciiLowerCase(entry), "an entry is lower case");
        Require(entry.find_first_of("\r\n") == std::string::npos &&
                    entry.find("//") == std::string::npos,
                "an entry is one line without its note");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned present = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<std::string> expected;
    const std::string& dataDir = tq::fuzz::TProcessFolder::Path();
    for (size_t i = 0; i < std::size(tq::kIgnoreListFiles); ++i) {
        const std::string_view text = tq::fuzz::TakeUntil(rest, '\0');
        const std::string file = tq::fuzz::TProcessFolder::File(tq::kIgnoreListFiles[i]);
        tq::platform::RemoveFile(file);
        if ((present >> i & 1) == 0) continue;
        Require(tq::platform::WriteWholeFile(file, text), "the input file is written");

        std::vector<std::string> entries = {"kept"};
        tq::AppendIgnoreListEntries(text, entries);
        Require(!entries.empty() && entries.front() == "kept", "appending keeps what was there");
        entries.erase(entries.begin());
        CheckEntries(entries);

        // As an editor would save the list: a byte order mark, one entry a line.
        std::string written = "\xEF\xBB\xBF";
        for (const std::string& entry : entries)
            written += entry + "\r\n";
        std::vector<std::string> again;
        tq::AppendIgnoreListEntries(written, again);
        Require(again == entries, "a list written back reads the same");
        expected.insert(expected.end(), entries.begin(), entries.end());
    }
    Require(tq::LoadIgnoreList(dataDir) == expected, "the folder's list is its files' entries");
    return 0;
}
