#pragma once
// The texts of a program's version resource (what Explorer's Properties show), read from the
// module itself so the About box and the backups name the version the file really carries.

#include <windows.h>

#include <string>

namespace tq::gui {

struct TVersionTexts {
    std::string ProductName;
    std::string ProductVersion;
    std::string Copyright;
};

// The version resource's texts of module (the running program when null), in the resource's
// first language; empty fields where the module has no such resource or text.
TVersionTexts ReadVersionTexts(HMODULE module = nullptr);

// The running program's product version: its version resource's, else this build's.
std::string ProgramVersion();

} // namespace tq::gui
