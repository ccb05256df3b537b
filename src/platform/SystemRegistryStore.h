#pragma once
// The operating system's own registry as a RegistryStore: the real registry on Windows;
// null elsewhere, where the registry layer falls back to an in-memory store.

#include <memory>

#include "platform/RegistryStore.h"

namespace tq::platform {

#ifdef _WIN32
std::shared_ptr<RegistryStore> CreateWin32RegistryStore();
inline std::shared_ptr<RegistryStore> CreateSystemRegistryStore() {
    return CreateWin32RegistryStore();
}
#else
inline std::shared_ptr<RegistryStore> CreateSystemRegistryStore() {
    return nullptr;
}
#endif

} // namespace tq::platform
