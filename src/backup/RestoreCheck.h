#pragma once
// Whether a restore took effect. The registry editor's exit code does not say so (Wine's
// editor ends with 0 whatever it could not import), so after the import the registry is
// read back: every key of the backup's Entries.reg must be there with every value, of the
// same type and with the same bytes. The file is read before the editor is started, so a
// damaged one is never handed to it.

#include <memory>
#include <string>
#include <string_view>

#include "registry/RegFile.h"
#include "platform/RegistryStore.h"

namespace tq {

// Reads and parses a backup's Entries.reg; false with error saying why it cannot be used.
bool ReadBackupEntries(std::string_view entriesFile, RegFileContent& content, std::string& error);
// The same for a file's bytes; fileName only names the file in the error text.
bool ParseBackupEntries(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                        std::string& error);

// True when the registry holds every key and value the content writes; otherwise error
// names the first key or value it lacks or holds otherwise. String data the editor had to
// give a terminating NUL counts as the same.
bool RegistryHoldsEntries(const std::shared_ptr<RegistryStore>& store,
                          const RegFileContent& content, std::string& error);

} // namespace tq
