#pragma once
// Scan section 9: the Explorer's menu order keys that hold nothing and, for the classic
// Start menu's Programs tree, order keys whose folder exists in neither Programs folder.

#include <string>

namespace tq {

class TSectionContext;

void CheckStartMenuOrder(TSectionContext& scanner);
// Examines the subkeys of one order key (below HKEY_CURRENT_USER) against the matching
// folders of the user's and the common Programs folder; recursive.
void CheckMenuOrderKey(TSectionContext& scanner, std::string keyPath, std::string userFolder,
                       std::string commonFolder, bool compareFolders);
// The order key (below HKEY_CURRENT_USER) holds no value but its default one, and all its
// subkeys are empty order keys. A key that cannot be opened is not empty.
bool IsEmptyMenuOrderKey(TSectionContext& scanner, std::string keyPath);

} // namespace tq
