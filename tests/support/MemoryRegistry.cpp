/*
 * Installs a fresh in-memory store as the default registry store for this object's lifetime, and
 * puts the earlier default back on destruction.
 */
#include "MemoryRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include "registry/RegFile.h"
#include "registry/RegistryStores.h"

namespace tq::test {

TScopedMemoryRegistry::TScopedMemoryRegistry(std::string_view regText)
    : store_(std::make_shared<MemoryRegistryStore>()), previous_(DefaultRegistryStore()) {
    SetDefaultRegistryStore(store_);
    if (!regText.empty()) Load(regText);
}

TScopedMemoryRegistry::~TScopedMemoryRegistry() {
    SetDefaultRegistryStore(previous_);
}

void TScopedMemoryRegistry::Load(std::string_view regText) {
    RegFileContent content;
    std::string error;
    // Parsing stops before anything is applied, and either failure adds a non-fatal failure with
    // the error message, so the test goes on.
    if (!ParseRegText(regText, "fixture", content, error) ||
        !ApplyRegContent(*store_, content, error))
        ADD_FAILURE() << "registry fixture: " << error;
}

} // namespace tq::test
