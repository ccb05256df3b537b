#pragma once
// The scanner's memoising existence test. Registry data names the same few thousand paths
// over and over, so every answer is remembered for the verificator's life: a repeated path,
// also in another ASCII letter case, costs one hashed look-up and no file system call.
// Each scanner thread owns one; it is not shared and takes no lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>
#include <string>
#include <string_view>

#include "files/TextAnswerTable.h"
#include "platform/CaseFold.h"

namespace tq {

class TCachedFileVerificator {
public:
    // Answers whether a file or a folder exists at a cleaned path. The default asks the
    // platform; tests pass their own to count the calls.
    using TExistsProbe = std::function<bool(std::string_view path)>;

    TCachedFileVerificator();
    explicit TCachedFileVerificator(TExistsProbe probe);

    // True when the path in text (as found in registry data: cut at the first of ? * " / < >
    // |, at the first "\\", then trimmed) names an existing file or folder. An invalid drive
    // path is false without a file system call and is not remembered.
    bool Exists(std::string_view text);

    // Number of remembered answers.
    size_t MemoSize() const { return memo_.Size(); }

    // The default probe: a file, or failing that a folder, at the path.
    static bool PlatformExists(std::string_view path);
    // The cleaning step of Exists, exposed for the analysis code that reports the path.
    static std::string CleanPath(std::string_view text);

private:
    // The cleaning step without a copy.
    static std::string_view CleanView(std::string_view text);

    // The memo, hashed on ASCII-folded text, so "c:\windows" and "C:\WINDOWS" share one
    // entry; the answer is 1 for "exists".
    struct TFoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const {
            return EqualsIgnoreAsciiCase(a, b);
        }
    };

    TExistsProbe probe_;
    TTextAnswerTable<TFoldedEqual> memo_;
};

} // namespace tq
