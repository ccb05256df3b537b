/*
 * Keeps the process-wide default store behind one mutex. The built-in store is made once, on first
 * need: the system registry, or an in-memory store when no system store can be created.
 */
#include "registry/RegistryStores.h"

#include <mutex>

#include "platform/SystemRegistryStore.h"
#include "registry/MemoryRegistryStore.h"

namespace tq {

namespace {

std::mutex& StoreMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RegistryStore>& CurrentStore() {
    static std::shared_ptr<RegistryStore> store;
    return store;
}

std::shared_ptr<RegistryStore> BuiltInStore() {
    static std::shared_ptr<RegistryStore> store = [] {
        std::shared_ptr<RegistryStore> system = platform::CreateSystemRegistryStore();
        return system ? system : std::make_shared<MemoryRegistryStore>();
    }();
    return store;
}

} // namespace

std::shared_ptr<RegistryStore> DefaultRegistryStore() {
    std::lock_guard lock(StoreMutex());
    // An empty slot, at first or after SetDefaultRegistryStore(nullptr), is filled with the
    // built-in store.
    if (!CurrentStore()) CurrentStore() = BuiltInStore();
    return CurrentStore();
}

void SetDefaultRegistryStore(std::shared_ptr<RegistryStore> store) {
    std::lock_guard lock(StoreMutex());
    CurrentStore() = std::move(store);
}

} // namespace tq
