#pragma once
// Small services the dedicated sections share: whole-key reports, key dates.

#include <cstdint>
#include <string>
#include <string_view>

namespace tq {

class TSectionContext;
class TFastRegistry;

// The key as 32-bit programs on 64-bit Windows see it: "Software\<rest>" of
// HKEY_LOCAL_MACHINE becomes "Software\WOW6432Node\<rest>". Opened by this path the key is
// read, reported and deleted where it really is.
std::string Wow32Path(std::string_view softwarePath);

// Whether a program named without a path ("cmd.exe", or "cmd" as typed) is where the shell
// finds such a program: in the System and the Windows folders, in either file system view,
// with the usual program extensions tried when the name has none.
bool ProgramFoundWithoutPath(const std::string& name);

// Reports key as a whole: KeyEntryText as entry and data, no detail, not nested.
void ReportWholeKey(TSectionContext& scanner, const std::string& key, double date,
                    std::int32_t code, const std::string& evidence = {});

} // namespace tq
