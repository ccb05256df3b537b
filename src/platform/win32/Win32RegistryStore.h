#pragma once
// The real registry behind the RegistryStore interface, through the W functions of
// advapi32. Names and string data are converted between UTF-8 and UTF-16 here and nowhere
// else; result codes are passed through unchanged. Data of the string types come back as
// UTF-8 bytes (a stray odd byte at the end of UTF-16 data has no character and is
// dropped; unpaired surrogates become U+FFFD), all other data byte for byte.

#include "registry/RegistryStore.h"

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
