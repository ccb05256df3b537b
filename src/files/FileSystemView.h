#pragma once
// Which files a path can name on this machine. 64-bit Windows shows a 32-bit program
// SysWOW64 where it asks for System32 and expands its %ProgramFiles% and
// %CommonProgramFiles% to the "(x86)" folders; this program is 64-bit and gets no such
// redirection, so it builds the 32-bit program's path itself.
//
// The rule the scan follows: a path names an existing file when the file is there as
// written or at the path's 32-bit counterpart. The written path is asked first, the
// counterpart only when that answer was "missing". It holds for every registry location:
//  - a 32-bit registration (anything under a WOW6432Node key, a type library's win32
//    entry) names System32 and means SysWOW64; still the path as written counts too,
//    because the redirection leaves some System32 folders alone (drivers\etc, spool,
//    catroot ...) and a literal "C:\Program Files\..." is not redirected at all, only the
//    variable is, and after expansion the two can no longer be told apart;
//  - most other places (HKEY_CURRENT_USER, the shared keys of HKEY_LOCAL_MACHINE) are
//    written by programs of both kinds, so their bitness cannot be told.
// The price is that a 64-bit registration whose file is present only in the 32-bit folders
// is not reported: a stale entry missed, never a live one offered for deletion. And since
// the answer does not depend on where a text was found, answers kept per text stay right.
//
// A machine without a second view (32-bit Windows, or an offline registry that shows no
// sign of one) gets no counterparts: every path is judged as written.

#include <string>
#include <string_view>
#include <vector>

namespace tq {

class TFileSystemView {
public:
    // The folders the counterparts are built from (no trailing backslash).
    struct TFolders {
        std::string Windows;         // "C:\Windows"
        std::string ProgramFiles;    // the 64-bit "C:\Program Files"
        std::string ProgramFilesX86; // "C:\Program Files (x86)"
        std::string CommonFiles;     // "C:\Program Files\Common Files"
        std::string CommonFilesX86;  // "C:\Program Files (x86)\Common Files"
    };

    // One view: no path has a counterpart.
    TFileSystemView() = default;
    // Two views over these folders; empty folders give no counterpart.
    explicit TFileSystemView(const TFolders& folders);

    // The scanned machine's view: two views when HKEY_LOCAL_MACHINE\Software\WOW6432Node
    // exists or the Windows folder holds SysWOW64. Besides the Windows folder, the folders
    // are the registry's ProgramFilesDir, ProgramFilesDir (x86), CommonFilesDir and
    // CommonFilesDir (x86), each with the usual name as its fallback (an offline registry
    // may lack them).
    static TFileSystemView OfThisMachine();

    bool HasTwoViews() const { return !pairs_.empty(); }

    // The path a 32-bit program reaches when it names path, where that differs (System32 ->
    // SysWOW64, Sysnative -> System32, Program Files -> Program Files (x86), Common Files ->
    // its (x86) twin); empty when the path has no counterpart. Names compare ignoring case.
    std::string CounterpartOf(std::string_view path) const;

private:
    struct TPair {
        std::string From;
        std::string To;
    };
    void Add(std::string from, std::string to);

    std::vector<TPair> pairs_; // longest From first, so the deepest folder wins
};

} // namespace tq
