/*
 * Prints a registry subtree for walk --print. PrintRegistryTree gives WalkRegistryTree a callback
 * that writes one K line for each key and one V line for each of its values. HexBytes renders the
 * data.
 */
#include "cli/WalkPrint.h"

#include <vector>

#include "cli/RowFormat.h"
#include "registry/RegTreeWalk.h"

namespace tq::cli {

namespace {

// Two hex digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff".
std::string HexBytes(const RegBytes& data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

} // namespace

bool PrintRegistryTree(RegistryStore& store, std::string_view rootedPath, std::FILE* out,
                       std::string& error) {
    return WalkRegistryTree(
        store, rootedPath,
        [out](const std::string& path, std::vector<TRegTreeValue>& values, std::string&) {
            const std::string key = EscapeTsvField(path);
            std::fprintf(out, "K\t%s\n", key.c_str());
            for (const TRegTreeValue& v : values)
                std::fprintf(out, "V\t%s\t%s\t%x\t%s\n", key.c_str(),
                             EscapeTsvField(v.Name).c_str(), static_cast<unsigned>(v.Type),
                             HexBytes(v.Data).c_str());
            // The callback never stops the walk, so a false result comes from WalkRegistryTree
            // itself.
            return true;
        },
        error);
}

} // namespace tq::cli
