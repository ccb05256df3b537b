#pragma once
// What several fuzz targets share: a failed property stops the run with the reason, and a
// folder of this process for the readers that only take a file path (each input is written
// there and read back through the real file layer).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/System.h"

namespace tq::fuzz {

// libFuzzer keeps the input that reached the abort as a crash artifact.
inline void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

// The part of the input up to the first byte `separator` (all of it when there is none);
// the rest goes on in input.
inline std::string_view TakeUntil(std::string_view& input, char separator) {
    const size_t at = input.find(separator);
    const std::string_view head = input.substr(0, at);
    input.remove_prefix(at == std::string_view::npos ? input.size() : at + 1);
    return head;
}

// A fresh folder under the temporary folder (Windows form, trailing backslash), removed
// with its contents when the process ends normally. Runs of several fuzzers at once each
// get their own.
class TProcessFolder {
public:
    static const std::string& Path() {
        static TProcessFolder folder;
        return folder.path_;
    }
    static std::string File(std::string_view name) { return Path() + std::string(name); }

private:
    TProcessFolder() {
        path_ = platform::TempFolder() + "tq-fuzz-" + std::to_string(getpid()) + "\\";
        Require(platform::MakeDirectory(path_.substr(0, path_.size() - 1)) ||
                    std::filesystem::is_directory(platform::ToHostPath(path_)),
                "the process folder can be created");
    }
    ~TProcessFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(platform::ToHostPath(path_), ignored);
    }

    std::string path_;
};

} // namespace tq::fuzz
