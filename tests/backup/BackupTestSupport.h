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
