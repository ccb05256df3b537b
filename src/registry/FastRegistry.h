#pragma once
// Layer registry: registry access, paths, .reg text. Uses platform only.
//
// TFastRegistry: the one way the program reads, writes and deletes registry data.
// An instance holds one root key and at most one open current key; value operations act
// on the current key. Each user creates its own short-lived instance and uses it from one
// thread. Failures come back as false, 0, -1 or empty results; only the typed reads that
// meet a value of the wrong kind throw ERegistryException.
//
// Text is UTF-8 (see RegistryStore.h). Names come back as std::string, so there are no
// name buffers to size here: how long a name may be is the store's business.
//
// Data: GetDataInfo, GetDataSize, GetData, PutData, ReadBinaryData and the raw-value
// additions deal in the bytes the registry holds (string types in UTF-16LE, as the W
// functions see them). The typed string reads turn those into UTF-8 text and the string
// writes turn UTF-8 text into them; that text is for analysis and display, never what a
// backup writes or compares.
//
// "@" stands for the default value (the empty name) in GetDataInfo, GetDataSize,
// GetDataType, ValueExists, GetData, PutData, WriteString, WriteExpandString, ReadString,
// ReadValueAsText, ReadStringStrict, ReadInteger, ReadBinaryData and the raw-value
// additions. DeleteValue, WriteMultiString and ReadMultiString take the name literally.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "registry/RegistryPaths.h"
#include "platform/RegKeyOwner.h"
#include "platform/RegistryStore.h"
#include "platform/RegistryTypes.h"

namespace tq {

// Kind of a value. The numbers are part of the interface (the crawler passes them on).
enum TRegDataKind : int {
    dkNone = 0,         // never read; written as REG_NONE
    dkUnknown = 1,      // REG_NONE, REG_DWORD_BIG_ENDIAN, REG_LINK, types above REG_MULTI_SZ
    dkString = 2,       // REG_SZ
    dkExpandString = 3, // REG_EXPAND_SZ
    dkMultiString = 4,  // REG_MULTI_SZ
    dkInteger = 5,      // REG_DWORD
    dkBinary = 6,       // REG_BINARY
};

TRegDataKind DataKindFromRegType(std::uint32_t type);
std::uint32_t RegTypeFromDataKind(TRegDataKind kind);

struct TRegDataInfo {
    TRegDataKind DataKind = dkNone;
    std::uint32_t DataSize = 0;
};

// Thrown by the typed reads: "Invalid data type for '<name>'" with the name as passed.
class ERegistryException : public std::runtime_error {
public:
    explicit ERegistryException(std::string_view valueName);
};

// Every CR LF pair becomes one NUL (at most 10000 pairs; later pairs stay as they are).
std::string MultiStringFromText(std::string_view text);

class TFastRegistry {
public:
    // Uses DefaultRegistryStore() when store is null.
    explicit TFastRegistry(std::shared_ptr<RegistryStore> store = nullptr);
    ~TFastRegistry();
    TFastRegistry(const TFastRegistry&) = delete;
    TFastRegistry& operator=(const TFastRegistry&) = delete;

    // ---- state ----
    RegKey CurrentKey() const { return currentKey_; }
    RegKey RootKey() const { return rootKey_; }
    const std::string& CurrentPath() const { return currentPath_; }
    const std::string& FullPath() const { return fullPath_; }
    std::uint32_t Access() const { return access_; }
    const std::shared_ptr<RegistryStore>& Store() const { return store_; }

    // ---- keys ----
    void CloseKey();
    void SetRootKey(RegKey root);
    void ChangeKey(RegKey key, const std::string& path);
    static std::string RootKeyName(RegKey root); // includes "HKEY_PERFORMANCE_DATA"
    static RegKey RootKeyFromName(std::string_view name);
    static bool IsRootKeyName(std::string_view name);
    RegKey GetBaseKey(bool relative) const;
    void SetCurrentKey(RegKey key);
    bool CreateKey(std::string_view path);
    bool OpenKey(std::string_view path, bool CanCreate);
    bool OpenKeyReadOnly(std::string_view path);
    // Addition: opens the key a rooted path names exactly ("HKEY_CURRENT_USER\ x \y "): the
    // root's name, a backslash, and the path below it with nothing trimmed. False, changing
    // nothing, for a text that does not begin with a root key name.
    bool OpenExactKey(std::string_view rootedPath, bool readOnly);
    // The key opened with this object's access; empty when it cannot be opened. The handle
    // goes back to the store with its owner.
    TRegKeyOwner GetKey(std::string_view path);
    bool KeyExists(std::string_view path);
    bool DeleteKey(std::string_view path);
    bool GetKeyInfo(TRegKeyInfo& info);
    bool HasSubKeys();
    void GetKeyNames(std::vector<std::string>& list);
    void GetValueNames(std::vector<std::string>& list);

    // ---- values ----
    bool GetDataInfo(std::string_view name, TRegDataInfo& info);
    int GetDataSize(std::string_view name);
    TRegDataKind GetDataType(std::string_view name);
    bool ValueExists(std::string_view name);
    int GetData(std::string_view name, void* buffer, TRegDataKind& kind, std::uint32_t bufferSize);
    void PutData(std::string_view name, const void* buffer, TRegDataKind kind, std::uint32_t size);
    void WriteString(std::string_view name, std::string_view text);
    void WriteExpandString(std::string_view name, std::string_view text);
    void WriteMultiString(std::string_view name, std::string_view text);
    std::string ReadString(std::string_view name);
    std::string ReadValueAsText(std::string_view name);
    std::string ReadStringStrict(std::string_view name);
    std::vector<std::string> ReadMultiString(std::string_view name);
    std::int32_t ReadInteger(std::string_view name);
    int ReadBinaryData(std::string_view name, void* buffer, std::uint32_t bufferSize);
    bool DeleteValue(std::string_view name);

    // ---- additions for exact copies (backup and restore) ----
    // The value's REG_* type and its bytes exactly as the registry holds them (string types
    // in UTF-16LE, clean or not); false when it does not exist. "@" is the default value.
    bool GetRawValue(std::string_view name, std::uint32_t& type, RegBytes& bytes);
    // Writes any REG_* type as given, reporting whether the store accepted it.
    bool PutRawValue(std::string_view name, std::uint32_t type, const RegBytes& bytes);
    // The same two with the name taken literally: "" is the default value and "@" a value
    // of that name. Backup, removal and repair name values only this way.
    bool GetValueExact(std::string_view exactName, std::uint32_t& type, RegBytes& bytes);
    // ReadString of the value with that exact name.
    std::string ReadStringExact(std::string_view exactName);
    bool PutValueExact(std::string_view exactName, std::uint32_t type, const RegBytes& bytes);

private:
    enum class ReadMode { String, ValueAsText, Strict };
    // exact: name is taken literally ("@" is no default value).
    std::string ReadText(std::string_view name, ReadMode mode, bool exact = false);
    bool Open(std::string_view path, bool canCreate, bool readOnly);

    std::shared_ptr<RegistryStore> store_;
    RegKey currentKey_ = kNoKey;
    RegKey rootKey_ = kHKeyCurrentUser;
    std::string currentPath_;
    std::string fullPath_;
    std::uint32_t access_ = kKeyAllAccess;
};

} // namespace tq
