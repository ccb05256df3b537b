// .reg text from outside (the console front end loads exported registries, backups are
// restored from Entries.reg): any bytes must parse or fail cleanly, and whatever parses
// must survive an export and a second import unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"
#include "registry/RegText.h"
#include "registry/RegistryPaths.h"
#include "support/RegFileExport.h"

namespace {

// Everything below a root as one comparable text.
std::string Dump(tq::RegistryStore& store, tq::RegKey key) {
    // Values sorted: an export puts the default value first, whatever its creation order.
    std::vector<std::string> values;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        std::uint32_t type = 0;
        tq::RegBytes data;
        if (store.EnumValue(key, i, name, &type, &data) != tq::kErrorSuccess) break;
        std::string lines;
        if (!tq::FormatRegValueLines(name, type, data, lines))
            std::abort(); // exported, so writable
        values.push_back(lines);
    }
    std::sort(values.begin(), values.end());
    std::string out;
    for (const std::string& value : values)
        out += value;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        if (store.EnumKey(key, i, name) != tq::kErrorSuccess) break;
        tq::RegKey sub = tq::kNoKey;
        if (store.OpenKey(key, name, tq::kKeyRead, sub) != tq::kErrorSuccess) std::abort();
        out += "[" + name + "]\n" + Dump(store, sub) + "[end]\n";
        store.CloseKey(sub);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tq::RegFileContent content;
    std::string error;
    if (!tq::ParseRegText(bytes, "fuzz.reg", content, error)) {
        if (error.rfind("fuzz.reg, line ", 0) != 0) std::abort();
        return 0;
    }
    tq::MemoryRegistryStore first;
    if (!tq::ApplyRegContent(first, content, error)) return 0; // e.g. a key name too odd
    for (tq::RegKey root : {tq::kHKeyLocalMachine, tq::kHKeyUsers}) {
        std::string text;
        if (!tq::test::ExportRegText(first, tq::RootKeyToText(root), text, error)) {
            // Only a value name that no .reg line can carry may stop an export.
            if (error.find("cannot write the value name") == std::string::npos) std::abort();
            continue;
        }
        tq::RegFileContent again;
        tq::MemoryRegistryStore second;
        if (!tq::ParseRegText(tq::EncodeRegFileText(text), "export.reg", again, error) ||
            !tq::ApplyRegContent(second, again, error))
            std::abort();
        if (Dump(first, root) != Dump(second, root)) std::abort();
    }
    return 0;
}
