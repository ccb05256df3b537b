#pragma once
// A fresh folder under the system's temporary folder (Windows form, trailing backslash),
// deleted with everything in it at the end of the test. Removal goes through the host's
// own file system library so a fault in the code under test cannot leave it behind.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/System.h"

namespace tq::test {

inline std::filesystem::path HostPathOf(std::string_view windowsPath) {
    const std::string host = platform::ToHostPath(windowsPath);
    return std::filesystem::path(std::u8string(host.begin(), host.end()));
}

class TempFolder {
public:
    TempFolder() {
        // Test processes of several build trees run at once: a name is ours only once our
        // MakeDirectory has created it, so try the next one while the name is taken.
        static std::atomic<int> serial{0};
        bool made = false;
        for (int attempt = 0; attempt < 1000 && !made; ++attempt) {
            path_ = platform::TempFolder() + "tq-files-" + std::to_string(platform::TickCount()) +
                    "-" + std::to_string(serial++) + "\\";
            made = platform::MakeDirectory(path_.substr(0, path_.size() - 1));
        }
        EXPECT_TRUE(made) << path_;
    }
    ~TempFolder() {
        std::error_code error;
        // Read-only files would stop removal on Windows.
        for (auto it = std::filesystem::recursive_directory_iterator(HostPathOf(path_), error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::error_code ignored;
            if (!it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(HostPathOf(path_), error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Windows form with a trailing backslash.
    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    // Writes a file (creating nothing else) and returns its Windows path.
    std::string File(std::string_view name, std::string_view bytes = {}) const {
        std::string path = *this / name;
        EXPECT_TRUE(platform::WriteWholeFile(path, bytes)) << path;
        return path;
    }
    std::string Folder(std::string_view name) const {
        std::string path = *this / name;
        EXPECT_TRUE(platform::MakeDirectory(path)) << path;
        return path + "\\";
    }

private:
    std::string path_;
};

} // namespace tq::test
