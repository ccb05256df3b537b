// FindCurrentUserTwin against the memory store's HKEY_CURRENT_USER link and against the
// real registry (the Windows build, under Wine in CI).

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "support/MemoryRegistry.h"
#include "platform/SystemRegistryStore.h"
#include "registry/FastRegistry.h"
#include "registry/RegistryStores.h"
#include "scan/RarAzuvezo.h"

namespace tq {
namespace {

using testing::TScopedMemoryRegistry;

// The Software subkeys of HKEY_CURRENT_USER that look like the search's marker keys.
std::vector<std::string> MarkerKeys() {
    TFastRegistry registry;
    std::vector<std::string> names, markers;
    if (registry.OpenKeyReadOnly("HKEY_CURRENT_USER\\Software")) registry.GetKeyNames(names);
    for (const std::string& name : names)
        if (name.size() == 13 && name.starts_with("Temp_")) markers.push_back(name);
    return markers;
}

// A store that passes everything on but lists no subkeys of HKEY_USERS, as on a system
// where the user's hive is not reachable there.
class THiddenUsersStore : public RegistryStore {
public:
    explicit THiddenUsersStore(std::shared_ptr<RegistryStore> inner) : inner_(std::move(inner)) {}
    RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                      RegKey& result) override {
        RegResult r = inner_->OpenKey(parent, subKey, access, result);
        if (r == kErrorSuccess && parent == kHKeyUsers && subKey.empty()) Remember(result);
        return r;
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
        if (IsUsersRoot(key)) return kErrorNoMoreItems;
        return inner_->EnumKey(key, index, name);
    }
    RegResult EnumValue(RegKey key, std::uint32_t index, std::string& name, std::uint32_t* type,
                        RegBytes* data) override {
        return inner_->EnumValue(key, index, name, type, data);
    }
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override {
        RegResult r = inner_->QueryInfoKey(key, info);
        if (r == kErrorSuccess && IsUsersRoot(key)) info.NumSubKeys = 0;
        return r;
    }
    RegResult QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                         std::uint32_t* size, RegBytes* data) override {
        return inner_->QueryValue(key, name, type, size, data);
    }
    RegResult SetValue(RegKey key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t size) override {
        return inner_->SetValue(key, name, type, data, size);
    }

private:
    void Remember(RegKey key) {
        std::lock_guard lock(mutex_);
        usersHandles_.insert(key);
    }
    bool IsUsersRoot(RegKey key) {
        std::lock_guard lock(mutex_);
        return key == kHKeyUsers || usersHandles_.count(key) > 0;
    }
    std::shared_ptr<RegistryStore> inner_;
    std::mutex mutex_;
    std::set<RegKey> usersHandles_;
};

TEST(FindCurrentUserTwin, FindsTheLinkedHiveOfTheMemoryStore) {
    TScopedMemoryRegistry registry;
    EXPECT_EQ(TRarAzuvezo::FindCurrentUserTwin(),
              "HKEY_USERS\\" + std::string(MemoryRegistryStore::kDefaultUserSid));
    EXPECT_TRUE(MarkerKeys().empty());
}

TEST(FindCurrentUserTwin, GivesNothingAndLeavesNoMarkerWhenTheHiveIsNotListed) {
    TScopedMemoryRegistry registry;
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(std::make_shared<THiddenUsersStore>(previous));
    EXPECT_EQ(TRarAzuvezo::FindCurrentUserTwin(), "");
    SetDefaultRegistryStore(previous);
    EXPECT_TRUE(MarkerKeys().empty());
}

TEST(FindCurrentUserTwin, AgreesWithTheSystemRegistry) {
    std::shared_ptr<RegistryStore> system = platform::CreateSystemRegistryStore();
    if (!system) GTEST_SKIP() << "this build has no system registry";
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(system);
    const std::vector<std::string> before = MarkerKeys();
    const std::string twin = TRarAzuvezo::FindCurrentUserTwin();
    EXPECT_EQ(MarkerKeys(), before);
    // Windows (and Wine) show the user's hive under HKEY_USERS\<SID>; the name found must
    // show the current user's keys: a key created under HKEY_CURRENT_USER appears below it.
    EXPECT_FALSE(twin.empty());
    if (!twin.empty()) {
        TFastRegistry user;
        user.SetRootKey(kHKeyCurrentUser);
        ASSERT_TRUE(user.CreateKey("Software\\TavenquistTwinProbe"));
        TFastRegistry users;
        EXPECT_TRUE(users.OpenKeyReadOnly(twin + "\\Software\\TavenquistTwinProbe")) << twin;
        user.DeleteKey("Software\\TavenquistTwinProbe");
    }
    RecordProperty("UsersTwinPath", twin);
    std::printf("FindCurrentUserTwin on the system registry: \"%s\"\n", twin.c_str());
    SetDefaultRegistryStore(previous);
}

} // namespace
} // namespace tq
