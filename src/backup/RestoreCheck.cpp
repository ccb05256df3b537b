/*
 * Checks a restore by reading the registry back. ParseBackupEntries turns Entries.reg into
 * RegFileContent and rejects it when any line had to be skipped. RegistryHoldsEntries then opens
 * each key the content writes and compares each value's type and bytes with the live ones. Keys
 * and values marked for removal are passed over. The first key or value that differs ends the
 * check, with a message naming it.
 */
#include "backup/RestoreCheck.h"

#include "platform/System.h"
#include "registry/FastRegistry.h"

namespace tq {

namespace {

// The registry editor ends string data that lacks it with a NUL character of its own.
bool SameAsImported(std::uint32_t type, const RegBytes& backedUp, const RegBytes& live) {
    if (live == backedUp) return true;
    // Only string data of an even size, at least one character long, gets the allowance. For
    // example, backed-up bytes 41 00 match live bytes 41 00 00 00.
    if (!IsStringType(type) || backedUp.size() < 2 || backedUp.size() % 2 != 0) return false;
    RegBytes terminated = backedUp;
    terminated.push_back(0);
    terminated.push_back(0);
    return live == terminated;
}

} // namespace

bool ReadBackupEntries(std::string_view entriesFile, RegFileContent& content, std::string& error) {
    std::string bytes;
    if (!platform::ReadWholeFile(entriesFile, bytes)) {
        error = "its file " + std::string(entriesFile) + " cannot be read";
        return false;
    }
    return ParseBackupEntries(bytes, entriesFile, content, error);
}

bool ParseBackupEntries(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                        std::string& error) {
    std::string why;
    if (!ParseRegText(bytes, fileName, content, why)) {
        error = "its registry data is damaged: " + why;
        return false;
    }
    // The backup writer never writes a line the registry editor would pass over: one that
    // the reader had to skip is damage, and the editor would silently leave its value out.
    if (!content.skipped.empty()) {
        // Only the first skipped line is reported, with its line number and the reader's reason.
        const RegFileSkippedLine& first = content.skipped.front();
        error = "its registry data is damaged: " + std::string(fileName) + ", line " +
                std::to_string(first.line) + ": " + first.reason;
        return false;
    }
    return true;
}

bool RegistryHoldsEntries(const std::shared_ptr<RegistryStore>& store,
                          const RegFileContent& content, std::string& error) {
    for (const RegFileKey& key : content.keys) {
        if (key.remove) continue;
        // The root key's name, then a backslash and the path when there is one, as OpenExactKey
        // takes it; an empty path stands for the root key itself.
        const std::string rooted =
            TFastRegistry::RootKeyName(key.root) + (key.path.empty() ? "" : "\\" + key.path);
        TFastRegistry reg(store);
        if (!reg.OpenExactKey(rooted, true)) {
            error = "the key " + rooted + " is missing after the import";
            return false;
        }
        for (const RegFileValue& value : key.values) {
            if (value.remove) continue;
            std::uint32_t type = 0;
            RegBytes live;
            // A value that cannot be read, has another type, or holds other bytes all fail the
            // same way, with one message.
            if (!reg.GetValueExact(value.name, type, live) || type != value.type ||
                !SameAsImported(value.type, value.data, live)) {
                // The default value (empty name) is shown as @; other names are shown in quotes.
                const std::string name = value.name.empty() ? "@" : "\"" + value.name + "\"";
                error = "the value " + name + " of " + rooted + " was not restored";
                return false;
            }
        }
    }
    return true;
}

} // namespace tq
