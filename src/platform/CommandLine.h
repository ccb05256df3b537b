#pragma once
// Windows command-line quoting, shared by both builds: the Windows build hands one
// command-line text to CreateProcess, the Linux build splits the same text into an
// argument vector by the same rules, so a program sees the same arguments either way.

#include <string>
#include <string_view>
#include <vector>

namespace tq::platform {

// Splits an argument text the way the Microsoft C runtime (and CommandLineToArgvW) splits
// the arguments after the program name: white space separates, double quotes group,
// 2n backslashes before a quote give n backslashes, 2n+1 give n and a literal quote, and
// "" inside quotes is a literal quote.
std::vector<std::string> SplitCommandLine(std::string_view arguments);

// Quotes one argument so that SplitCommandLine (and every Windows program) gives it back
// unchanged. Arguments without white space or quotes stay as they are.
std::string QuoteArgument(std::string_view argument);

} // namespace tq::platform
