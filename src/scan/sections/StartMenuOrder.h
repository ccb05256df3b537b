#pragma once
// Scan section 9: the Explorer's menu order keys whose menu folder is gone and that hold
// nothing or, in the classic Start menu's Programs tree, whatever they hold. An order key
// whose folder exists is never reported.

#include <string>

namespace tq {

class TSectionContext;

void CheckStartMenuOrder(TSectionContext& scanner);
// Examines the subkeys of one order key (below HKEY_CURRENT_USER) against the matching
// folders of the user's and the common menu folder it orders; recursive.
void CheckMenuOrderKey(TSectionContext& scanner, std::string keyPath, std::string userFolder,
                       std::string commonFolder, bool compareFolders);
// The order key (below HKEY_CURRENT_USER) holds no value but its default one, and all its
// subkeys are empty order keys. A key that cannot be opened is not empty.
bool IsEmptyMenuOrderKey(TSectionContext& scanner, std::string keyPath);

} // namespace tq
