#include "cli/CliRegistry.h"

#include <memory>

#include "platform/CaseFold.h"
#include "platform/System.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"
#include "registry/RegistryStores.h"

namespace tq::cli {

namespace {

// The SID of the first user hive below HKEY_USERS: "S-1-5-21-..." and not its "_Classes"
// companion. Empty when the files hold none.
std::string FirstUserSid(const std::vector<RegFileContent>& contents) {
    for (const RegFileContent& content : contents)
        for (const RegFileKey& key : content.keys) {
            if (key.root != kHKeyUsers) continue;
            std::string sid = key.path.substr(0, key.path.find('\\'));
            const std::string_view suffix = "_Classes";
            if (sid.size() > 9 &&
                EqualsIgnoreAsciiCase(std::string_view(sid).substr(0, 9), "S-1-5-21-") &&
                !(sid.size() > suffix.size() &&
                  EqualsIgnoreAsciiCase(std::string_view(sid).substr(sid.size() - suffix.size()),
                                        suffix)))
                return sid;
        }
    return {};
}

// How many skipped lines of a file are shown one by one.
constexpr size_t kSkippedLinesShown = 5;

void NoteSkippedLines(const std::string& file, const RegFileContent& content,
                      std::vector<std::string>& notes) {
    const size_t count = content.skipped.size();
    if (count == 0) return;
    notes.push_back(file + ": " + std::to_string(count) + (count == 1 ? " line" : " lines") +
                    " skipped, as the registry editor skips them:");
    for (size_t i = 0; i < count && i < kSkippedLinesShown; ++i)
        notes.push_back("  line " + std::to_string(content.skipped[i].line) + ": " +
                        content.skipped[i].reason);
    if (count > kSkippedLinesShown)
        notes.push_back("  and " + std::to_string(count - kSkippedLinesShown) + " more");
}

} // namespace

std::string CommandLinePath(const std::string& path) {
    return platform::FromHostPath(path);
}

bool LoadRegistryFiles(const std::vector<std::string>& files, std::string& error,
                       std::vector<std::string>& notes) {
    std::vector<RegFileContent> contents(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string bytes;
        if (!platform::ReadWholeFile(CommandLinePath(files[i]), bytes)) {
            error = "cannot read the registry file " + files[i];
            return false;
        }
        if (!ParseRegText(bytes, files[i], contents[i], error)) return false;
        NoteSkippedLines(files[i], contents[i], notes);
    }
    std::string sid = FirstUserSid(contents);
    auto store = sid.empty() ? std::make_shared<MemoryRegistryStore>()
                             : std::make_shared<MemoryRegistryStore>(sid);
    for (RegFileContent& content : contents) {
        if (!ApplyRegContent(*store, content, error)) return false;
        content = RegFileContent{}; // the parsed text is larger than the store: drop it
    }
    // The files fill the hives they name; from now on HKEY_CLASSES_ROOT is the merged view
    // of the machine's and the user's classes, as the scanned machine's user saw it.
    store->SetMergedClassesRoot(true);
    SetDefaultRegistryStore(store);
    return true;
}

} // namespace tq::cli
