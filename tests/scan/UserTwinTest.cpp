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

using test::TScopedMemoryRegistry;

// What HKEY_CURRENT_USER\Software shows of itself: a key created or deleted below it
// (a marker, say) changes its subkey count or its last write time.
TRegKeyInfo SoftwareInfo() {
    TFastRegistry registry;
    TRegKeyInfo info;
    if (registry.OpenKeyReadOnly("HKEY_CURRENT_USER\\Software")) registry.GetKeyInfo(info);
    return info;
}

void ExpectUnchanged(const TRegKeyInfo& before) {
    const TRegKeyInfo after = SoftwareInfo();
    EXPECT_EQ(after.NumSubKeys, before.NumSubKeys);
    EXPECT_EQ(after.LastWriteTime, before.LastWriteTime);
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

TEST(FindCurrentUserTwin, FindsTheLinkedHiveOfTheMemoryStoreWithoutWriting) {
    TScopedMemoryRegistry registry;
    const TRegKeyInfo before = SoftwareInfo();
    EXPECT_EQ(TRarAzuvezo::FindCurrentUserTwin(),
              "HKEY_USERS\\" + std::string(MemoryRegistryStore::kDefaultUserSid));
    ExpectUnchanged(before);
}

TEST(FindCurrentUserTwin, GivesNothingWhenTheHiveIsNotListed) {
    TScopedMemoryRegistry registry;
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(std::make_shared<THiddenUsersStore>(previous));
    const TRegKeyInfo before = SoftwareInfo();
    EXPECT_EQ(TRarAzuvezo::FindCurrentUserTwin(), "");
    ExpectUnchanged(before);
    SetDefaultRegistryStore(previous);
}

TEST(FindCurrentUserTwin, AgreesWithTheSystemRegistry) {
    std::shared_ptr<RegistryStore> system = platform::CreateSystemRegistryStore();
    if (!system) GTEST_SKIP() << "this build has no system registry";
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(system);
    const TRegKeyInfo before = SoftwareInfo();
    const std::string twin = TRarAzuvezo::FindCurrentUserTwin();
    ExpectUnchanged(before);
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
