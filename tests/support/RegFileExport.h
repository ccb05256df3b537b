#pragma once
// Key trees written as .reg files, for tests that import them with the registry editor.

#include <string>
#include <string_view>

#include "platform/RegistryStore.h"

namespace tq::test {

// The head, then the key given by a rooted path (HKEY_CURRENT_USER\Software\X) with its
// values and its whole tree, as UTF-8 text with CR LF line ends.
bool ExportRegText(RegistryStore& store, std::string_view rootedPath, std::string& text,
                   std::string& error);
// ExportRegText written to a file as UTF-16LE with a BOM.
bool ExportRegFile(RegistryStore& store, std::string_view rootedPath, std::string_view fileName,
                   std::string& error);

} // namespace tq::test
