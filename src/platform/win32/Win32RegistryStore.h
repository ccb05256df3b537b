#pragma once
// The real registry behind the RegistryStore interface, through the W functions of
// advapi32. Names are converted between UTF-8 and UTF-16 here; value data of every type,
// the string types included, pass byte for byte in both directions (the registry's own
// UTF-16LE, clean or not); result codes are passed through unchanged.

#include "platform/RegistryStore.h"

namespace tq::platform {

class Win32RegistryStore : public RegistryStore {
public:
    RegResult OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                      RegKey& result) override;
    RegResult CreateKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                        RegKey& result, bool* created = nullptr) override;
    RegResult CloseKey(RegKey key) override;
    RegResult DeleteKey(RegKey parent, std::string_view subKey) override;
    RegResult DeleteValue(RegKey key, std::string_view name) override;
    RegResult EnumKey(RegKey key, std::uint32_t index, std::string& name) override;
    RegResult EnumValue(RegKey key, std::uint32_t index, std::string& name,
                        std::uint32_t* type = nullptr, RegBytes* data = nullptr) override;
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override;
    RegResult QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                         std::uint32_t* size, RegBytes* data) override;
    RegResult SetValue(RegKey key, std::string_view name, std::uint32_t type, const void* data,
                       std::uint32_t size) override;
};

} // namespace tq::platform
