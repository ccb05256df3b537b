#pragma once
// The ten registry primitives every store offers, with Windows semantics and Windows
// result codes (RegistryTypes.h). TFastRegistry is the only caller in the program.
//
// Text: key paths and names are UTF-8. Value data of every type are the raw bytes the
// registry holds, byte for byte in both directions; for the string types (REG_SZ,
// REG_EXPAND_SZ, REG_MULTI_SZ) that is UTF-16LE, clean or not (an odd length, a lone
// surrogate, a missing terminator all pass unchanged), and sizes are those bytes' sizes.
// Turning string data into UTF-8 text is TFastRegistry's business (RegStringData.h), for
// analysis and display only: what a backup writes and compares are these bytes.
//
// Handles: a store hands out its own handles and takes the predefined roots of
// RegistryTypes.h as well; every handle it returns must be given back to CloseKey. An
// operation on a handle whose key has since been deleted fails with kErrorKeyDeleted, and
// an unknown or zero handle fails with kErrorInvalidHandle.
//
// Stores are safe to use from several threads at once (handles are not shared between
// threads by the program, but the store is).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/RegistryTypes.h"

namespace tq {

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // RegOpenKeyEx: opens parent\subKey (subKey may be empty: a new handle to parent).
    virtual RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                              RegKey& result) = 0;
    // RegCreateKeyEx (non-volatile): opens or creates every missing key along subKey.
    // created, when given, tells whether the last key was new.
    virtual RegResult CreateKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                                RegKey& result, bool* created = nullptr) = 0;
    // RegCloseKey. Closing a predefined root is allowed and does nothing.
    virtual RegResult CloseKey(RegKey key) = 0;
    // RegDeleteKey: deletes parent\subKey, which must have no subkeys (kErrorAccessDenied).
    virtual RegResult DeleteKey(RegKey parent, std::string_view subKey) = 0;
    // RegDeleteValue. The empty name is the default value.
    virtual RegResult DeleteValue(RegKey key, std::string_view name) = 0;
    // RegEnumKeyEx: the name of the index-th subkey (sorted ignoring case);
    // kErrorNoMoreItems past the end.
    virtual RegResult EnumKey(RegKey key, std::uint32_t index, std::string& name) = 0;
    // RegEnumValue: the name of the index-th value; type and data when asked for.
    virtual RegResult EnumValue(RegKey key, std::uint32_t index, std::string& name,
                                std::uint32_t* type = nullptr, RegBytes* data = nullptr) = 0;
    // RegQueryInfoKey.
    virtual RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) = 0;
    // RegQueryValueEx: type, size in bytes, and the data when data is not null.
    virtual RegResult QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                                 std::uint32_t* size, RegBytes* data) = 0;
    // RegSetValueEx.
    virtual RegResult SetValue(RegKey key, std::string_view name, std::uint32_t type,
                               const void* data, std::uint32_t size) = 0;
    // The HKEY_USERS subkey that HKEY_CURRENT_USER shows, where the store knows it (a store
    // that mounts hives); empty: to be found out by looking.
    virtual std::string CurrentUserKeyName() const { return {}; }
};

} // namespace tq
