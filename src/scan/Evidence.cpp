/*
 * Turns scan findings into evidence sentences a user can check. TMissingPathWords::Describe tests
 * a missing path step by step: its form, its drive, its parent folder, then its 32-bit
 * counterpart. It keeps the answers for each folder in folders_ and builds its file system view
 * once, so one object per scanner avoids repeated probes. RuleWords, KeyContentWords and
 * EvidenceLine are stateless formatters for the rule of a problem code, a key's contents, and
 * evidence squeezed onto one line.
 */
#include "scan/Evidence.h"

#include "files/FileExistence.h"
#include "platform/System.h"
#include "scan/ScanRecords.h"

namespace tq {

bool TMissingPathWords::FolderExists(const std::string& folder) {
    // try_emplace inserts a false placeholder only for a folder not yet seen, so
    // SafeDirectoryExists runs once per folder for the object's life; later calls return the
    // stored answer, which is never refreshed.
    auto [at, added] = folders_.try_emplace(folder, false);
    if (added) at->second = SafeDirectoryExists(folder);
    return at->second;
}

std::string TMissingPathWords::Describe(std::string_view path) {
    std::string text(path);
    // A folder named with its trailing separator is described as the folder.
    if (text.size() > 3 && text.back() == '\\') text.pop_back();
    if (!IsValidFilePath(path, false))
        return "tested \"" + text + "\": nothing of that name exists";
    // The first three characters, e.g. "C:\" of "C:\A\b.exe", are the drive root that is passed to
    // the platform's drive type query.
    const std::string root = text.substr(0, 3);
    const platform::DriveType drive = platform::DriveTypeOf(root);
    if (drive == platform::DriveType::NoRootDir || drive == platform::DriveType::Unknown)
        return text + ": no such drive " + text.substr(0, 2);

    std::string words = text + ": no such file or folder";
    const size_t slash = text.rfind('\\');
    // slash > 2 skips the separator that belongs to the root: "C:\b.exe" (slash at 2) gets no
    // folder clause, while "C:\A\b.exe" (slash at 4) names the folder "C:\A".
    if (slash != std::string::npos && slash > 2) {
        const std::string folder = text.substr(0, slash);
        words += FolderExists(folder) ? " (its folder " + folder + " exists)"
                                      : "; its folder " + folder + " is missing too";
    }
    // The view is built on the first path that gets past the drive check, and is then reused for
    // every later path.
    if (!viewKnown_) {
        viewKnown_ = true;
        view_ = TFileSystemView::OfThisMachine();
    }
    const std::string other = view_.CounterpartOf(text);
    if (!other.empty()) words += "; the 32-bit counterpart " + other + " is missing too";
    return words;
}

std::string RuleWords(std::int32_t code) {
    switch (code) {
    case pcUninstall:
        return "uninstall entry whose program is gone";
    case pcMissingFile:
        return "names a file or folder that does not exist";
    case pcAppPath:
        return "App Paths entry: neither its program, its Path folder nor its helper exists";
    case pcFileType:
        return "file type whose program or class is missing";
    case pcFont:
        return "font registration whose file is neither in the Fonts folder nor where it "
               "names";
    case pcCom:
        return "COM registration whose server, type library or class is missing";
    case pcHelpFile:
        return "help file registration whose file is missing";
    case pcStartMenuOrder:
        return "Start menu order entry for a folder that no longer exists";
    case pcApplication:
        return "application registration whose program is missing";
    case pcSharedTool:
        return "shared component whose files are missing";
    case pcSoftwareKey:
        return "vendor key that holds nothing of substance (no values, no subkeys)";
    case pcInstallerFolder:
        return "installer entry for a folder or product that no longer exists";
    default:
        return {};
    }
}

std::string KeyContentWords(const std::vector<std::string>& values, std::size_t subkeys) {
    // Example: values {"", "Run"} with 1 subkey give "the key holds 2 values (@, Run) and 1
    // subkey"; the unnamed default value shows as "@".
    if (values.empty() && subkeys == 0) return "the key is empty";
    std::string words = "the key holds ";
    if (!values.empty()) {
        words += std::to_string(values.size()) + (values.size() == 1 ? " value (" : " values (");
        for (size_t i = 0; i < values.size() && i < 5; ++i) {
            if (i > 0) words += ", ";
            words += values[i].empty() ? "@" : values[i];
        }
        words += values.size() > 5 ? ", ...)" : ")";
    }
    if (subkeys > 0) {
        if (!values.empty()) words += " and ";
        words += std::to_string(subkeys) + (subkeys == 1 ? " subkey" : " subkeys");
    }
    return words;
}

std::string EvidenceLine(std::string_view evidence) {
    std::string line;
    line.reserve(evidence.size());
    // Every CR is dropped, not only one before a LF, so "a\r\nb" becomes "a; b".
    for (char c : evidence) {
        if (c == '\n')
            line += "; ";
        else if (c != '\r')
            line += c;
    }
    return line;
}

} // namespace tq
