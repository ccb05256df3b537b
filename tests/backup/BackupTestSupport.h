#pragma once
// Shared pieces of the backup tests: the registry trees of support/RegistryTree.h and the
// files of a backup folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backup/FixRunner.h"
#include "files/FileFunctions.h"
#include "support/TempFolder.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"
#include "registry/RegistryStores.h"
#include "support/RegistryTree.h"
#include "support/TestStores.h"

namespace tq::test {

// Fix's options for a test: its backups folder, the whole-key marker and the store; no drives
// and no folders to relocate to, so only what a test puts there is ever found.
inline TFixOptions IsolatedFixOptions(const std::string& backupsDir, std::string_view marker,
                                      std::shared_ptr<RegistryStore> store = nullptr) {
    TFixOptions options;
    options.BackupsDir = backupsDir;
    options.KeyEntryText = std::string(marker);
    options.Store = std::move(store);
    options.RelocationFolders.emplace();
    options.DriveLetters.emplace();
    return options;
}

// Names of the files in a folder, sorted.
inline std::vector<std::string> FileNames(std::string_view folder) {
    std::vector<std::string> names = FindFiles(folder, false, false);
    std::sort(names.begin(), names.end());
    return names;
}

// The text of a backup's Entries.reg, decoded from its UTF-16LE.
inline std::string EntriesText(std::string_view entriesFile) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(entriesFile, bytes)) << entriesFile;
    return DecodeRegFileText(bytes);
}

// What importing Entries.reg alone into an empty registry gives, below a rooted key: the
// state a restore brings back.
inline TTreeState RestoredFromBackup(const std::string& entriesFile, const std::string& rooted) {
    auto restored = std::make_shared<MemoryRegistryStore>();
    std::string error;
    EXPECT_TRUE(ImportRegFile(*restored, entriesFile, error)) << error;
    return WalkTree(restored, rooted);
}

} // namespace tq::test
