#pragma once
// The store every TFastRegistry uses unless it is given one: the real registry on
// Windows, one process-wide MemoryRegistryStore elsewhere. Tests and the console front
// end (which scans a registry loaded from .reg files) put their own store in its place.

#include <memory>

#include "platform/RegistryStore.h"

namespace tq {

std::shared_ptr<RegistryStore> DefaultRegistryStore();

// Replaces the default store for instances created from now on; nullptr restores the
// built-in default. Instances already created keep the store they were given.
void SetDefaultRegistryStore(std::shared_ptr<RegistryStore> store);

} // namespace tq
