#pragma once
// The registry stores tests run against, the one way to clear a test's scratch keys, and
// a store that passes everything on for tests to bend one primitive of.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryStore.h"
#include "platform/SystemRegistryStore.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegistryPaths.h"

namespace tq::test {

struct StoreKind {
    std::string name;
    std::function<std::shared_ptr<RegistryStore>()> make;
};

// The memory store always, plain and with HKEY_CLASSES_ROOT as the merged view of the
// machine's and the user's classes (as an offline scan has it); the system's registry where
// there is one (Windows, Wine).
inline std::vector<StoreKind> AvailableStores() {
    std::vector<StoreKind> kinds{
        {"Memory",
         [] { return std::shared_ptr<RegistryStore>(std::make_shared<MemoryRegistryStore>()); }},
        {"MergedClasses", [] {
             auto store = std::make_shared<MemoryRegistryStore>();
             store->SetMergedClassesRoot(true);
             return std::shared_ptr<RegistryStore>(store);
         }}};
    if (platform::CreateSystemRegistryStore())
        kinds.push_back({"System", [] { return platform::CreateSystemRegistryStore(); }});
    return kinds;
}

inline std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param.name;
}

// Deletes the tree of a rooted path ("HKEY_CURRENT_USER\Software\TavenquistTest\X"), as a
// test's set-up and tear-down do with their scratch keys. Nothing happens when it is gone.
inline void DeleteTree(const std::shared_ptr<RegistryStore>& store, std::string_view rooted) {
    TFastRegistry reg(store);
    const size_t slash = rooted.find('\\');
    if (slash == std::string_view::npos) return; // never a whole root
    reg.SetRootKey(RootKeyFromText(rooted.substr(0, slash)));
    reg.DeleteKey("\\" + std::string(rooted.substr(slash + 1)));
}

// Passes every primitive on to another store; a test overrides the ones it bends.
class TForwardingStore : public RegistryStore {
public:
    explicit TForwardingStore(std::shared_ptr<RegistryStore> inner) : inner_(std::move(inner)) {}

    RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                      RegKey& result) override {
        return inner_->OpenKey(parent, subKey, access, result);
    }
    RegResult CreateKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                        RegKey& result, bool* created) override {
        return inner_->CreateKey(parent, subKey, access, result, created);
    }
    RegResult CloseKey(RegKey key) override { return inner_->CloseKey(key); }
    RegResult DeleteKey(RegKey parent, std::string_view subKey) override {
        return inner_->DeleteKey(parent, subKey);
    }
    RegResult DeleteValue(RegKey key, std::string_view name) override {
        return inner_->DeleteValue(key, name);
    }
    RegResult EnumKey(RegKey key, std::uint32_t index, std::string& name) override {
        return inner_->EnumKey(key, index, name);
    }
    RegResult EnumValue(RegKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                        RegBytes* data) override {
        return inner_->EnumValue(key, index, name, type, data);
    }
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override {
        return inner_->QueryInfoKey(key, info);
    }
    RegResult QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                         std::uint32_t* size, RegBytes* data) override {
        return inner_->QueryValue(key, name, type, size, data);
    }
    RegResult SetValue(RegKey key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t size) override {
        return inner_->SetValue(key, name, type, data, size);
    }

protected:
    RegistryStore& Inner() { return *inner_; }

private:
    std::shared_ptr<RegistryStore> inner_;
};

} // namespace tq::test
