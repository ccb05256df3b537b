/*
 * Implements RegistryStore over the Windows registry. Each method widens its UTF-8 names, calls
 * the matching Reg*W function on the HKEY behind a RegKey, and returns the LSTATUS unchanged as
 * RegResult. ToHkey and FromHkey convert between the two key forms, keeping the predefined roots
 * as their 32-bit values and other handles at full width. QueryRaw reads value data into a buffer
 * that is enlarged again if the value grows between reads, and EnumValue and QueryValue both
 * depend on it.
 */
#include "platform/win32/Win32RegistryStore.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/SystemRegistryStore.h"
#include "platform/Utf.h"

namespace tq::platform {

namespace {

// The predefined roots are 32-bit values; an HKEY is pointer-sized on Win64 and the
// system expects them sign-extended (0xFFFFFFFF80000002).
HKEY ToHkey(RegKey key) {
    // Going through LONG and then LONG_PTR sign-extends the value; a plain DWORD to ULONG_PTR cast
    // would zero-extend it.
    if (IsPredefinedKey(key))
        return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(
            static_cast<LONG_PTR>(static_cast<LONG>(static_cast<DWORD>(key)))));
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(key));
}

RegKey FromHkey(HKEY key) {
    auto value = reinterpret_cast<ULONG_PTR>(key);
    // The low 32 bits are taken as a root only if widening them gives back exactly this HKEY. A
    // real handle whose low bits merely look like a root keeps its full value.
    RegKey low = static_cast<DWORD>(value);
    if (IsPredefinedKey(low) && ToHkey(low) == key) return low;
    return static_cast<RegKey>(value);
}

// RegQueryValueEx into a growing buffer.
LSTATUS QueryRaw(HKEY key, const std::wstring& name, DWORD& type, std::vector<BYTE>& bytes) {
    DWORD size = 0;
    // This first call asks only for the type and the size.
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    // Only success and ERROR_MORE_DATA continue the loop; any other status, such as
    // ERROR_FILE_NOT_FOUND, is returned as it is.
    for (int attempt = 0; status == ERROR_SUCCESS || status == ERROR_MORE_DATA; ++attempt) {
        // The size just reported is handed in as the limit, and resize(got) keeps only the bytes
        // actually written.
        bytes.assign(size + 2, 0);
        DWORD got = size;
        status = RegQueryValueExW(key, name.c_str(), nullptr, &type, bytes.data(), &got);
        if (status == ERROR_SUCCESS) {
            bytes.resize(got);
            return status;
        }
        // After ten rounds the last ERROR_MORE_DATA is returned.
        if (status != ERROR_MORE_DATA || attempt > 8) break;
        // On ERROR_MORE_DATA, got holds the size the value needs now.
        size = got; // the value grew in the meantime
    }
    return status;
}

} // namespace

RegResult Win32RegistryStore::OpenKey(RegKey parent, std::string_view subKey, std::uint32_t access,
                                      RegKey& result) {
    HKEY key = nullptr;
    LSTATUS status = RegOpenKeyExW(ToHkey(parent), Widen(subKey).c_str(), 0, access, &key);
    // On failure the caller gets kNoKey, never a stale handle.
    result = status == ERROR_SUCCESS ? FromHkey(key) : kNoKey;
    return status;
}

RegResult Win32RegistryStore::CreateKey(RegKey parent, std::string_view subKey,
                                        std::uint32_t access, RegKey& result, bool* created) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    LSTATUS status = RegCreateKeyExW(ToHkey(parent), Widen(subKey).c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, access, nullptr, &key, &disposition);
    result = status == ERROR_SUCCESS ? FromHkey(key) : kNoKey;
    // created is optional. It is false when an existing key was opened or when the call failed.
    if (created) *created = status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return status;
}

RegResult Win32RegistryStore::CloseKey(RegKey key) {
    return RegCloseKey(ToHkey(key));
}

RegResult Win32RegistryStore::DeleteKey(RegKey parent, std::string_view subKey) {
    return RegDeleteKeyW(ToHkey(parent), Widen(subKey).c_str());
}

RegResult Win32RegistryStore::DeleteValue(RegKey key, std::string_view name) {
    return RegDeleteValueW(ToHkey(key), Widen(name).c_str());
}

RegResult Win32RegistryStore::EnumKey(RegKey key, std::uint32_t index, std::string& name) {
    name.clear();
    // The buffer starts at 256 characters and doubles on ERROR_MORE_DATA until it reaches 32768.
    // After that the error is returned.
    std::wstring buffer(256, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(buffer.size());
        LSTATUS status = RegEnumKeyExW(ToHkey(key), index, buffer.data(), &length, nullptr, nullptr,
                                       nullptr, nullptr);
        if (status == ERROR_MORE_DATA && buffer.size() < 32768) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // length comes back counting characters without the terminator.
        if (status == ERROR_SUCCESS) name = Narrow(std::wstring_view(buffer.data(), length));
        return status;
    }
}

RegResult Win32RegistryStore::EnumValue(RegKey key, std::uint32_t index, std::string& name,
                                        std::uint32_t* type, RegBytes* data) {
    name.clear();
    HKEY hkey = ToHkey(key);
    std::wstring buffer(256, L'\0');
    DWORD valueType = 0, length = 0;
    LSTATUS status;
    for (;;) {
        length = static_cast<DWORD>(buffer.size());
        // Only the name and type are read here; the data is fetched by name afterwards.
        status = RegEnumValueW(hkey, index, buffer.data(), &length, nullptr, &valueType, nullptr,
                               nullptr);
        if (status == ERROR_MORE_DATA && buffer.size() < 32768) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        break;
    }
    if (status != ERROR_SUCCESS) return status;
    buffer.resize(length);
    name = Narrow(buffer);
    if (data) {
        std::vector<BYTE> bytes;
        // Reading by name also refreshes valueType from that same read.
        status = QueryRaw(hkey, buffer, valueType, bytes);
        if (status != ERROR_SUCCESS) return status;
        data->assign(bytes.begin(), bytes.end());
    }
    if (type) *type = valueType;
    return ERROR_SUCCESS;
}

RegResult Win32RegistryStore::QueryInfoKey(RegKey key, TRegKeyInfo& info) {
    // The reset means a failed call leaves every field at its default.
    info = TRegKeyInfo{};
    DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueLen = 0, maxDataLen = 0;
    FILETIME lastWrite{};
    LSTATUS status =
        RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &subKeys, &maxSubKeyLen, nullptr,
                         &values, &maxValueLen, &maxDataLen, nullptr, &lastWrite);
    if (status != ERROR_SUCCESS) return status;
    info.NumSubKeys = subKeys;
    info.MaxSubKeyLen = maxSubKeyLen;
    info.NumValues = values;
    info.MaxValueLen = maxValueLen;
    info.MaxDataLen = maxDataLen;
    // The FILETIME becomes a single 64-bit count of 100-nanosecond intervals.
    info.LastWriteTime =
        (static_cast<std::uint64_t>(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime;
    return ERROR_SUCCESS;
}

RegResult Win32RegistryStore::QueryValue(RegKey key, std::string_view name, std::uint32_t* type,
                                         std::uint32_t* size, RegBytes* data) {
    HKEY hkey = ToHkey(key);
    std::wstring wideName = Widen(name);
    DWORD valueType = 0, valueSize = 0;
    // The probe lets a missing value fail before anything is allocated. Without data, the size
    // returned is the probe's.
    LSTATUS status =
        RegQueryValueExW(hkey, wideName.c_str(), nullptr, &valueType, nullptr, &valueSize);
    if (status != ERROR_SUCCESS) return status;
    if (data) {
        std::vector<BYTE> bytes;
        status = QueryRaw(hkey, wideName, valueType, bytes);
        if (status != ERROR_SUCCESS) return status;
        // With data, the size returned is what was actually read, which can differ from the probe
        // if the value changed.
        valueSize = static_cast<DWORD>(bytes.size());
        data->assign(bytes.begin(), bytes.end());
    }
    if (type) *type = valueType;
    if (size) *size = valueSize;
    return ERROR_SUCCESS;
}

RegResult Win32RegistryStore::SetValue(RegKey key, std::string_view name, std::uint32_t type,
                                       const void* data, std::uint32_t size) {
    // Null data with size 0 is accepted and stores an empty value.
    if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
    std::wstring wideName = Widen(name);
    if (IsStringType(type) && size > 0) {
        // The system takes a NUL character it finds just past unterminated string data
        // (read as a whole character, also across an odd length) to be part of it. Two 0xFF
        // bytes there make every such character non-zero, so the value is stored exactly as
        // given. (Wine's test of the last character of a one-byte string looks one
        // character before the data: two more bytes there keep that read inside the buffer.)
        std::vector<BYTE> padded(size + 4, 0xFF);
        // Example: 3 bytes d0 d1 d2 give the 7-byte buffer FF FF d0 d1 d2 FF FF, passed from
        // offset 2 with size 3.
        memcpy(padded.data() + 2, data, size);
        return RegSetValueExW(ToHkey(key), wideName.c_str(), 0, type, padded.data() + 2, size);
    }
    return RegSetValueExW(ToHkey(key), wideName.c_str(), 0, type, static_cast<const BYTE*>(data),
                          size);
}

std::shared_ptr<RegistryStore> CreateWin32RegistryStore() {
    return std::make_shared<Win32RegistryStore>();
}

} // namespace tq::platform
