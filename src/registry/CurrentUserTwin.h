#pragma once
// Which HKEY_USERS subkey is the current user's hive, the one HKEY_CURRENT_USER shows.

#include <memory>
#include <string>

#include "platform/RegistryStore.h"

namespace tq {

// "HKEY_USERS\<name>" of the HKEY_USERS subkey that shows HKEY_CURRENT_USER: the process
// user's SID where there is one, else the one subkey that looks the same. Writes nothing.
// store: the registry to look in (the default store when null). Empty when none is found.
std::string FindCurrentUserTwin(const std::shared_ptr<RegistryStore>& store = nullptr);

} // namespace tq
