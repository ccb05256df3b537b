// Exporting whole key trees as .reg text, in the file encoding regedit expects, for tests
// that hand registry data to the registry editor. The value lines are the backup writer's
// (RegText.h).

#include <algorithm>

#include "platform/System.h"
#include "support/RegFileExport.h"

#include "registry/RegFile.h"
#include "registry/RegFileText.h"
#include "registry/RegText.h"
#include "registry/RegTreeWalk.h"

namespace tq::test {

bool ExportRegText(RegistryStore& store, std::string_view rootedPath, std::string& text,
                   std::string& error) {
    text = std::string(regtext::kHead5) + "\r\n\r\n";
    const bool ok = WalkRegistryTree(
        store, rootedPath,
        [&text](const std::string& path, std::vector<TRegTreeValue>& values, std::string& why) {
            text += RegSectionHeader(path, {}) + "\r\n";
            // The default value first, as the registry editor writes it.
            std::stable_partition(values.begin(), values.end(),
                                  [](const TRegTreeValue& v) { return v.Name.empty(); });
            for (const TRegTreeValue& v : values) {
                std::string lines;
                if (!FormatRegValueLines(v.Name, v.Type, v.Data, lines)) {
                    why = "cannot write the value name of " + path +
                          " as .reg text (a line break, NUL or invalid UTF-8 in it)";
                    return false;
                }
                text += lines;
            }
            text += "\r\n";
            return true;
        },
        error);
    if (!ok) text.clear();
    return ok;
}

bool ExportRegFile(RegistryStore& store, std::string_view rootedPath, std::string_view fileName,
                   std::string& error) {
    std::string text;
    if (!ExportRegText(store, rootedPath, text, error)) return false;
    if (!platform::WriteWholeFile(fileName, EncodeRegFileText(text))) {
        error = "cannot write " + std::string(fileName);
        return false;
    }
    return true;
}

} // namespace tq::test
