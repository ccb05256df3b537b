#pragma once
// Vocabulary shared by every registry store and by TFastRegistry: key handles, the
// predefined root keys, result codes, value types and access masks. The numbers are the
// Windows ones, so the Win32 store passes them through unchanged, but the names are ours
// and this header never needs <windows.h>.

#include <cstdint>
#include <vector>

namespace tq {

// An opaque key handle. 0 is "no key". The predefined roots are the 32-bit values below
// (zero-extended); everything else is whatever the store handed out.
using RegKey = std::uint64_t;

constexpr RegKey kNoKey = 0;
constexpr RegKey kHKeyClassesRoot = 0x80000000u;
constexpr RegKey kHKeyCurrentUser = 0x80000001u;
constexpr RegKey kHKeyLocalMachine = 0x80000002u;
constexpr RegKey kHKeyUsers = 0x80000003u;
constexpr RegKey kHKeyPerformanceData = 0x80000004u;
constexpr RegKey kHKeyCurrentConfig = 0x80000005u;
constexpr RegKey kHKeyDynData = 0x80000006u;

constexpr bool IsPredefinedKey(RegKey key) {
    return key >= kHKeyClassesRoot && key <= kHKeyDynData;
}

// Result of a store operation: a Windows system error code.
using RegResult = std::int32_t;

constexpr RegResult kErrorSuccess = 0;
constexpr RegResult kErrorFileNotFound = 2;
constexpr RegResult kErrorAccessDenied = 5;
constexpr RegResult kErrorInvalidHandle = 6;
constexpr RegResult kErrorNotEnoughMemory = 8;
constexpr RegResult kErrorInvalidParameter = 87;
constexpr RegResult kErrorBadPathname = 161; // a subkey path beginning with a backslash
constexpr RegResult kErrorMoreData = 234;
constexpr RegResult kErrorNoMoreItems = 259;
constexpr RegResult kErrorBadKey = 1010;
constexpr RegResult kErrorKeyDeleted = 1018;

// Value types (REG_*).
constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegDwordBigEndian = 5;
constexpr std::uint32_t kRegLink = 6;
constexpr std::uint32_t kRegMultiSz = 7;
constexpr std::uint32_t kRegResourceList = 8;
constexpr std::uint32_t kRegFullResourceDescriptor = 9;
constexpr std::uint32_t kRegResourceRequirementsList = 10;
constexpr std::uint32_t kRegQword = 11;

// The three string types. Stores hand their data over as the registry's UTF-16LE bytes,
// like every other type byte for byte (see RegistryStore.h and RegStringData.h).
constexpr bool IsStringType(std::uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Access masks (KEY_*).
constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr std::uint32_t kKeyNotify = 0x0010;
constexpr std::uint32_t kKeyCreateLink = 0x0020;
constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyWrite = 0x20006;
constexpr std::uint32_t kKeyAllAccess = 0xF003F;

// Raw value data.
using RegBytes = std::vector<std::uint8_t>;

// What RegQueryInfoKey reports about a key. The two name lengths are in UTF-16 code units
// (what Windows calls characters), the data length in bytes as the store keeps them; all
// three are for information only, since names and data come back in growable containers.
struct TRegKeyInfo {
    std::uint32_t NumSubKeys = 0;
    std::uint32_t MaxSubKeyLen = 0;
    std::uint32_t NumValues = 0;
    std::uint32_t MaxValueLen = 0;
    std::uint32_t MaxDataLen = 0;
    std::uint64_t LastWriteTime = 0; // FILETIME: 100 ns units since 1601-01-01 UTC
};

} // namespace tq
