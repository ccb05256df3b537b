#pragma once
// One registry item goes by several names: HKEY_CURRENT_USER is also HKEY_USERS\<the
// user's SID> (and its classes HKEY_USERS\<SID>_Classes); HKEY_CLASSES_ROOT shows the
// user's classes over the machine's; the keys the registry shares between its 64-bit and
// 32-bit views are the same key under Software and under Software\WOW6432Node (Windows and
// Wine link them). TItemNames gives each item the one name a row shows it under, so that
// every section that finds it reports the same item and the list holds it once.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/RegistryStore.h"

namespace tq {

class TItemNames {
public:
    // store: the registry to look in (the default store when null). The current user's
    // HKEY_USERS key is looked for once, at the first name that needs it.
    explicit TItemNames(std::shared_ptr<RegistryStore> store = nullptr);

    // The name a row shows the item under, from the exact rooted key ("HKEY_...\path"),
    // with the same rewrite applied to shown, the row's trimmed form of that key (both
    // begin with the same root and fixed names). A whole-key item is the key; a value's
    // key decides where the value lives. Names not covered come back unchanged.
    void Rename(std::string& exactKey, std::string& shownKey);

    // Sets the HKEY_USERS key of the current user ("HKEY_USERS\S-1-5-..."; empty: none)
    // instead of looking for it.
    void SetCurrentUser(std::string usersKey);

private:
    bool UserClassesHold(std::string_view rest);
    const std::string& CurrentUserSid();

    std::shared_ptr<RegistryStore> store_;
    bool userKnown_ = false;
    std::string userSid_; // "S-1-5-..." below HKEY_USERS
};

// The 64-bit name of a key the two registry views share, given its path below
// HKEY_LOCAL_MACHINE ("Software\WOW6432Node\Microsoft\Windows\CurrentVersion\App Paths\x"
// gives "Software\Microsoft\Windows\CurrentVersion\App Paths\x"); empty when the key is
// not shared.
std::string SharedViewName(std::string_view machinePath);

} // namespace tq
