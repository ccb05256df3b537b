// The reader's line forms against the system's own registry editor: the same .reg files,
// imported by regedit /s into the real registry and by our reader into a memory store, leave
// the same keys, value names, types and bytes. Windows build only (run under Wine).
//
// Every case of RegFileCases.h goes through both, as written (8-bit text) and as UTF-16LE with
// a BOM, but where Wine's regedit parts from Windows or from what our reader does on purpose:
// - a REGEDIT4 file is only written as 8-bit text, as regedit writes it;
// - a 5.00 file with hex(1), hex(2) or hex(7) data goes only as UTF-16LE: Wine takes such data
//   as 8-bit text when the file is 8-bit whatever its head says, while 5.00 files written as
//   8-bit text with UTF-16 hex data (hex(2):25,00,...) are common and Windows reads them as
//   UTF-16, as our reader does;
// - the cases in kWineDiffers and kWineDiffersInEveryForm below, for the reasons given there.
// A UTF-8 BOM is no part of it: Wine's regedit refuses such a file (it sees no head).
// The real exports of tests/fixtures/registry go through both as well.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/TempFolder.h"
#include "RegFileCases.h"
#include "RegistryTestSupport.h"
#include "platform/CaseFold.h"
#include "platform/System.h"
#include "registry/RegFile.h"

namespace tq {
namespace {

constexpr const char* kRoundTrip = "Software\\TavenquistTest\\Registry\\RoundTrip";

// Cases whose 8-bit form Wine's regedit reads otherwise than Windows or our reader.
const std::set<std::string> kWineDiffers = {
    // Wine reads an 8-bit file in the ANSI code page (1252 here), never as UTF-8; our reader
    // takes a line that is valid UTF-8 as UTF-8, which the conformance tests leave open.
    "UTF-8 beside a stray byte",
};

// Cases whose every form Wine's regedit reads otherwise. The conformance tests state what
// Windows does for none of them but the \0 escape, and there only that the value is not set.
const std::set<std::string> kWineDiffersInEveryForm = {
    // Wine warns and keeps the line without the backslash ("C:Path"); our reader refuses every
    // unknown escape as Windows refuses \0.
    "unknown escape",
    // Wine stops reading the file there, and loses the next file of the same run too.
    "\\0 escape",
    // Wine matches hex:, hex( and dword: in lower case only.
    "upper-case prefixes",
    // Wine keeps the odd byte and writes a NUL after it (5 bytes); our reader drops it.
    "hex(1) of odd length",
    // Wine writes the value below the key opened before the bad key line. Windows does not
    // for a key line with an unknown root, and our reader treats every bad key line so.
    "key line without ]",
    "blank after [",
    // Wine ends the whole run at [-HKEY_CURRENT_USER]: every file after it is left unread.
    "root deletion",
};

bool HasTextHexData(const test::RegImportCase& c) {
    return IsStringType(c.type) && c.text.find("hex(") != std::string::npos;
}

std::string Below(const std::string& name) {
    return std::string("HKEY_CURRENT_USER\\") + kRoundTrip + "\\" + name;
}

// The text with every key path that starts with `from` (in any case, followed by \ or ])
// starting with `to` instead.
std::string WithKeysMoved(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = 0; at + from.size() < text.size();) {
        const char next = text[at + from.size()];
        if (EqualsIgnoreAsciiCase(std::string_view(text).substr(at, from.size()), from) &&
            (next == ']' || next == '\\')) {
            text.replace(at, from.size(), to);
            at += to.size();
        } else {
            ++at;
        }
    }
    return text;
}

// A case's file with its key HKEY_CURRENT_USER\T moved below kRoundTrip as `name`.
std::string MovedBelow(const std::string& text, const std::string& name) {
    return WithKeysMoved(text, "HKEY_CURRENT_USER\\T", Below(name));
}

struct RoundTripFile {
    std::string name; // the case's key below kRoundTrip
    std::string title;
    std::string bytes;
};

// Every case that goes through both, in the forms it goes in.
std::vector<RoundTripFile> RoundTripFiles() {
    std::vector<RoundTripFile> files;
    auto add = [&files](const std::string& name, const std::string& title, const std::string& text,
                        bool eightBit, bool utf16) {
        if (kWineDiffersInEveryForm.count(title)) return;
        if (eightBit && !kWineDiffers.count(title))
            files.push_back({name + " 8-bit", title, MovedBelow(text, name + " 8-bit")});
        if (utf16) {
            const std::string moved = MovedBelow(text, name + " UTF-16");
            files.push_back({name + " UTF-16", title, EncodeRegFileText(DecodeRegFileText(moved))});
        }
    };
    int n = 0;
    for (const test::RegImportCase& c : test::RegImportCases()) {
        const bool regedit4 = c.text.rfind("REGEDIT4", 0) == 0;
        add("import " + std::to_string(++n), c.title, c.text, regedit4 || !HasTextHexData(c),
            !regedit4);
    }
    n = 0;
    for (const test::RegSkipCase& c : test::RegSkipCases())
        add("skip " + std::to_string(++n), c.title, test::RegSkipCaseText(c), true, true);
    add("keys and deletions", "keys and deletions", test::RegKeysAndDeletionsText(), true, true);
    // The real exports, as UTF-16LE as regedit writes them (hivexregedit's 8-bit text with
    // UTF-16 hex(1) data too: see above), their roots moved below kRoundTrip.
    for (const char* fixture :
         {"wine-regedit-export.reg", "wine-regedit-export-environment.reg", "wine-reg-export.reg",
          "windows-regedit-export.reg", "hivexregedit-export.reg"}) {
        std::string bytes;
        EXPECT_TRUE(platform::ReadWholeFile(
            platform::FromHostPath(std::string(TQ_FIXTURES_DIR) + "/registry/" + fixture), bytes));
        std::string text = WithKeysMoved(DecodeRegFileText(bytes), "HKEY_CURRENT_USER",
                                         Below(std::string(fixture) + "\\HKCU"));
        text = WithKeysMoved(text, "HKEY_LOCAL_MACHINE", Below(std::string(fixture) + "\\HKLM"));
        files.push_back({fixture, fixture, EncodeRegFileText(text)});
    }
    return files;
}

// A snapshot below kRoundTrip, split by the case key its paths start with.
std::map<std::string, test::TreeSnapshot> ByCase(const test::TreeSnapshot& all) {
    std::map<std::string, test::TreeSnapshot> cases;
    for (const auto& [path, lines] : all) {
        if (path.empty()) continue;
        const size_t slash = path.find('\\');
        const std::string name = path.substr(0, slash);
        cases[name][slash == std::string::npos ? "" : path.substr(slash + 1)] = lines;
    }
    return cases;
}

TEST(RegeditRoundTripTest, RegeditAndOurReaderImportTheSameFiles) {
    auto system = platform::CreateSystemRegistryStore();
    ASSERT_TRUE(system);
    test::RemoveScratch(system);
    test::TempFolder folder;
    MemoryRegistryStore memory;
    std::string arguments = "/s";
    const std::vector<RoundTripFile> files = RoundTripFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = folder.File(std::to_string(i) + ".reg", files[i].bytes);
        arguments += " \"" + path + "\"";
        RegFileContent content;
        std::string error;
        ASSERT_TRUE(ParseRegText(files[i].bytes, path, content, error)) << error;
        ASSERT_TRUE(ApplyRegContent(memory, content, error)) << error;
    }
    ASSERT_EQ(platform::RunProgramAndWait(platform::WindowsFolder() + "\\regedit.exe", arguments),
              0);

    auto ours = ByCase(test::Snapshot(memory, kHKeyCurrentUser, kRoundTrip));
    auto theirs = ByCase(test::Snapshot(*system, kHKeyCurrentUser, kRoundTrip));
    EXPECT_EQ(ours.size(), files.size()); // every case leaves its key
    for (const RoundTripFile& file : files) {
        SCOPED_TRACE(file.name + ": " + file.title);
        EXPECT_EQ(theirs[file.name], ours[file.name]);
    }
    test::RemoveScratch(system);
}

} // namespace
} // namespace tq

#endif // _WIN32
