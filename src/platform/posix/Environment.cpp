#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/CaseFold.h"
#include "platform/System.h"

extern char** environ;

namespace tq::platform {

namespace {

// Windows names ignore case: the exact name first, then any spelling of it.
std::optional<std::string> Lookup(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string key(name);
    if (const char* value = std::getenv(key.c_str())) return std::string(value);
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        const size_t eq = text.find('=');
        if (eq != std::string_view::npos && EqualsIgnoreAsciiCase(text.substr(0, eq), name))
            return std::string(text.substr(eq + 1));
    }
    // Paths read from a Windows registry lean on these; the Linux build answers them from
    // its configured Windows folder.
    if (EqualsIgnoreAsciiCase(name, "SystemRoot") || EqualsIgnoreAsciiCase(name, "windir"))
        return WindowsFolder();
    if (EqualsIgnoreAsciiCase(name, "SystemDrive")) return WindowsFolder().substr(0, 2);
    return std::nullopt;
}

} // namespace

std::string GetEnvironmentVariableText(std::string_view name) {
    return Lookup(name).value_or(std::string());
}

// Same rules as Windows: "%NAME%" becomes the value; an unknown name, "%%" and a lone
// '%' are copied as written and the scan goes on after them.
std::string ExpandEnvironment(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            const size_t next = text.find('%', i);
            const size_t end = next == std::string_view::npos ? text.size() : next;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const size_t close = text.find('%', i + 1);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        if (auto value = Lookup(text.substr(i + 1, close - i - 1)))
            out.append(*value);
        else
            out.append(text.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

void LoadDllsFromSystemOnly() {
    // Shared libraries come from the system's own paths already.
}

void SetCriticalErrorDialogs(bool /*enabled*/) {
    // No such dialogs on Linux.
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string CurrentUserSid() {
    // No user tokens here: the loaded registry's own user hive is found by comparison.
    return {};
}

} // namespace tq::platform
