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
#include "registry/CurrentUserTwin.h"
#include "support/TestStores.h"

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
class THiddenUsersStore : public test::TForwardingStore {
public:
    using TForwardingStore::TForwardingStore;
    RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                      RegKey& result) override {
        RegResult r = TForwardingStore::OpenKey(parent, subKey, access, result);
        if (r == kErrorSuccess && parent == kHKeyUsers && subKey.empty()) Remember(result);
        return r;
    }
    RegResult EnumKey(RegKey key, std::uint32_t index, std::string& name) override {
        if (IsUsersRoot(key)) return kErrorNoMoreItems;
        return TForwardingStore::EnumKey(key, index, name);
    }
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override {
        RegResult r = TForwardingStore::QueryInfoKey(key, info);
        if (r == kErrorSuccess && IsUsersRoot(key)) info.NumSubKeys = 0;
        return r;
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
    std::mutex mutex_;
    std::set<RegKey> usersHandles_;
};

TEST(FindCurrentUserTwin, FindsTheLinkedHiveOfTheMemoryStoreWithoutWriting) {
    TScopedMemoryRegistry registry;
    const TRegKeyInfo before = SoftwareInfo();
    EXPECT_EQ(FindCurrentUserTwin(),
              "HKEY_USERS\\" + std::string(MemoryRegistryStore::kDefaultUserSid));
    ExpectUnchanged(before);
}

TEST(FindCurrentUserTwin, GivesNothingWhenTheHiveIsNotListed) {
    TScopedMemoryRegistry registry;
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(std::make_shared<THiddenUsersStore>(previous));
    const TRegKeyInfo before = SoftwareInfo();
    EXPECT_EQ(FindCurrentUserTwin(), "");
    ExpectUnchanged(before);
    SetDefaultRegistryStore(previous);
}

TEST(FindCurrentUserTwin, AgreesWithTheSystemRegistry) {
    std::shared_ptr<RegistryStore> system = platform::CreateSystemRegistryStore();
    if (!system) GTEST_SKIP() << "this build has no system registry";
    auto previous = DefaultRegistryStore();
    SetDefaultRegistryStore(system);
    const TRegKeyInfo before = SoftwareInfo();
    const std::string twin = FindCurrentUserTwin();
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
