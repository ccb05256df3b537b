#pragma once
// A fresh in-memory registry as the default store for one test:
//
//   tq::test::TScopedMemoryRegistry registry(R"(Windows Registry Editor Version 5.00
//   [HKEY_CURRENT_USER\Software\Vendor]
//   "Path"="C:\\Missing\\app.exe"
//   )");
//
// Every TFastRegistry created while it lives (scanners included) uses this store; the
// previous default store is put back when it goes. The .reg text must parse, or the
// constructor fails the test (ADD_FAILURE with the parser's message).

#include <memory>
#include <string_view>

#include "registry/MemoryRegistryStore.h"

namespace tq::test {

class TScopedMemoryRegistry {
public:
    explicit TScopedMemoryRegistry(std::string_view regText = {});
    ~TScopedMemoryRegistry();
    TScopedMemoryRegistry(const TScopedMemoryRegistry&) = delete;
    TScopedMemoryRegistry& operator=(const TScopedMemoryRegistry&) = delete;

    // Applies more .reg text (fails the test when it does not parse).
    void Load(std::string_view regText);
    MemoryRegistryStore& Store() { return *store_; }

private:
    std::shared_ptr<MemoryRegistryStore> store_;
    std::shared_ptr<RegistryStore> previous_;
};

} // namespace tq::test
