/*
 * TFastRegistry keeps a root key, at most one open handle and two paths that describe that handle:
 * the path below the root and the full display path. Open splits an optional root name off a path,
 * picks the current key or the root as the base, asks the store to open or create the key, and
 * hands the result to ChangeKey, which closes the old handle and rebuilds both paths. Value calls
 * all act on currentKey_ through store_. String reads turn the stored UTF-16LE bytes into UTF-8,
 * and string writes do the reverse and add one NUL unit. Free functions map REG_* types to data
 * kinds and convert CR LF text into multi-string form.
 */
#include "registry/FastRegistry.h"

#include <cstring>

#include "platform/ScopeExit.h"
#include "platform/Utf.h"

#include "registry/RegStringData.h"
#include "registry/RegistryStores.h"

namespace tq {

namespace {

// Only the exact text DefaultValueName turns into the empty name that the store uses for the
// default value; every other name passes through unchanged, "" included.
std::string_view MapDefaultName(std::string_view name) {
    return name == DefaultValueName ? std::string_view() : name;
}

// Paths other than the open operations take: relative, or absolute with one leading
// backslash that is removed.
bool IsRelative(std::string_view path) {
    // For example, "Software\X" is relative and resolves against the open key, while "\Software"
    // is absolute, resolves against the root and loses its one backslash. "" counts as relative
    // and names the base key itself.
    return path.empty() || path.front() != '\\';
}
std::string_view WithoutLeadingBackslash(std::string_view path) {
    return IsRelative(path) ? path : path.substr(1);
}

} // namespace

// Every type without a case of its own becomes dkUnknown, so sending it back through
// RegTypeFromDataKind yields REG_NONE rather than the original type.
TRegDataKind DataKindFromRegType(std::uint32_t type) {
    switch (type) {
    case kRegSz:
        return dkString;
    case kRegExpandSz:
        return dkExpandString;
    case kRegMultiSz:
        return dkMultiString;
    case kRegDword:
        return dkInteger;
    case kRegBinary:
        return dkBinary;
    default:
        return dkUnknown;
    }
}

// dkNone, dkUnknown and any other kind all write REG_NONE.
std::uint32_t RegTypeFromDataKind(TRegDataKind kind) {
    switch (kind) {
    case dkString:
        return kRegSz;
    case dkExpandString:
        return kRegExpandSz;
    case dkMultiString:
        return kRegMultiSz;
    case dkInteger:
        return kRegDword;
    case dkBinary:
        return kRegBinary;
    default:
        return kRegNone;
    }
}

ERegistryException::ERegistryException(std::string_view valueName)
    : std::runtime_error("Invalid data type for '" + std::string(valueName) + "'") {}

// For example, "a\r\nb" becomes "a\0b", and a lone CR or LF is copied as it is. The result is
// never longer than the input, which is why reserving text.size() is enough. Once 10000 pairs are
// converted, the pairs after them are copied unchanged as CR LF.
std::string MultiStringFromText(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    int pairs = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (pairs < 10000 && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result.push_back('\0');
            ++pairs;
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

TFastRegistry::TFastRegistry(std::shared_ptr<RegistryStore> store)
    : store_(store ? std::move(store) : DefaultRegistryStore()) {}

// The handle that is still open goes back to the store here.
TFastRegistry::~TFastRegistry() {
    CloseKey();
}

// ---- keys ------------------------------------------------------------------------------

void TFastRegistry::CloseKey() {
    // Closing also clears both paths, so FullPath is empty whenever no key is open.
    if (currentKey_ != kNoKey) {
        store_->CloseKey(currentKey_);
        currentKey_ = kNoKey;
    }
    currentPath_.clear();
    fullPath_.clear();
}

// Choosing the same root again keeps the open key. A different root closes it, because its path
// was relative to the old root.
void TFastRegistry::SetRootKey(RegKey root) {
    if (root == rootKey_) return;
    rootKey_ = root;
    CloseKey();
}

// For example, with path "Software\X" the full path is the root's name, a backslash, then
// "Software\X". An empty path leaves just the root's name and a trailing backslash, and a path
// that already starts with a backslash gets no second one.
void TFastRegistry::ChangeKey(RegKey key, const std::string& path) {
    if (key == currentKey_ && path == currentPath_) return;
    // Clearing the member before CloseKey keeps CloseKey from closing a handle that is being
    // reused.
    if (key == currentKey_) {
        currentKey_ = kNoKey; // the same handle stays open under its new path
    }
    std::string newPath = path; // path may refer to currentPath_, which CloseKey clears
    CloseKey();
    currentKey_ = key;
    currentPath_ = std::move(newPath);
    fullPath_ = RootKeyName(rootKey_);
    if (currentPath_.empty() || currentPath_.front() != '\\') fullPath_.push_back('\\');
    fullPath_ += currentPath_;
}

// HKEY_PERFORMANCE_DATA is named here before RootKeyToText is asked.
std::string TFastRegistry::RootKeyName(RegKey root) {
    if (root == kHKeyPerformanceData) return "HKEY_PERFORMANCE_DATA";
    return RootKeyToText(root);
}

RegKey TFastRegistry::RootKeyFromName(std::string_view name) {
    return RootKeyFromText(name);
}

bool TFastRegistry::IsRootKeyName(std::string_view name) {
    return IsRootKeyText(name);
}

// With no key open, a relative path also resolves against the root.
RegKey TFastRegistry::GetBaseKey(bool relative) const {
    return (relative && currentKey_ != kNoKey) ? currentKey_ : rootKey_;
}

// Only the handle changes: nothing is closed and both paths stay as they were. DeleteKey relies on
// this to borrow a handle for a while and then put the old one back.
void TFastRegistry::SetCurrentKey(RegKey key) {
    currentKey_ = key;
}

// The new key's handle is closed again when its owner leaves scope, so the current key and the
// paths stay unchanged.
bool TFastRegistry::CreateKey(std::string_view path) {
    TRegKeyOwner key;
    return TRegKeyOwner::Create(*store_, GetBaseKey(IsRelative(path)),
                                WithoutLeadingBackslash(path), kKeyAllAccess, key) == kErrorSuccess;
}

bool TFastRegistry::Open(std::string_view path, bool canCreate, bool readOnly) {
    size_t slash = path.find('\\');
    std::string_view first = TrimKeyText(path.substr(0, slash));
    std::string_view rest = path;
    if (IsRootKeyName(first)) {
        SetRootKey(RootKeyFromName(first));
        // SetRootKey does nothing when the root is already selected, so this second close makes
        // sure a path that begins with a root name always resolves from the root, never from the
        // open key.
        CloseKey();
        // Only the blanks after the root's backslash go ("HKEY_USERS \ .DEFAULT"): a key
        // name may end in blanks, and cutting them would open its neighbour without them.
        rest = slash == std::string_view::npos ? std::string_view()
                                               : TrimLeadingKeyText(path.substr(slash + 1));
    }
    bool relative = IsRelative(rest);
    rest = WithoutLeadingBackslash(rest);
    std::uint32_t access = readOnly ? kKeyRead : access_;
    RegKey key = kNoKey;
    // A non-empty path is created when creation is allowed. An empty path names the base key
    // itself, and that key is only opened.
    RegResult result = (canCreate && !rest.empty())
                           ? store_->CreateKey(GetBaseKey(relative), rest, access, key)
                           : store_->OpenKey(GetBaseKey(relative), rest, access, key);
    // On failure the open key and paths are kept, unless the path began with a root name; in that
    // case the key was already closed above and none is open.
    if (result != kErrorSuccess) return false;
    // After a successful read-only open, later OpenKey and GetKey calls also use read access,
    // because access_ keeps this value.
    if (readOnly) access_ = kKeyRead;
    std::string newPath;
    // A path relative to an open key is appended to that key's path: with "Software" open, "X"
    // gives "Software\X". An absolute path, or one opened while no key was open, becomes the whole
    // path.
    if (currentKey_ != kNoKey && relative) {
        newPath = currentPath_;
        newPath.push_back('\\');
    }
    newPath.append(rest);
    ChangeKey(key, newPath);
    return true;
}

bool TFastRegistry::OpenKey(std::string_view path, bool CanCreate) {
    return Open(path, CanCreate, false);
}

bool TFastRegistry::OpenKeyReadOnly(std::string_view path) {
    return Open(path, false, true);
}

bool TFastRegistry::OpenExactKey(std::string_view rootedPath, bool readOnly) {
    const size_t slash = rootedPath.find('\\');
    const std::string_view rootName = TrimKeyText(rootedPath.substr(0, slash));
    if (!IsRootKeyName(rootName)) return false;
    SetRootKey(RootKeyFromName(rootName));
    CloseKey();
    // The absolute form is taken as it stands.
    std::string absolute = "\\";
    if (slash != std::string_view::npos) absolute.append(rootedPath.substr(slash + 1));
    return readOnly ? OpenKeyReadOnly(absolute) : OpenKey(absolute, false);
}

// The result of Open is ignored: an owner that is still empty is the signal that the key could not
// be opened. The access used is access_, which may have been narrowed to read by an earlier
// read-only open.
TRegKeyOwner TFastRegistry::GetKey(std::string_view path) {
    TRegKeyOwner key;
    TRegKeyOwner::Open(*store_, GetBaseKey(IsRelative(path)), WithoutLeadingBackslash(path),
                       access_, key);
    return key;
}

bool TFastRegistry::KeyExists(std::string_view path) {
    return static_cast<bool>(GetKey(path));
}

bool TFastRegistry::DeleteKey(std::string_view path) {
    bool relative = IsRelative(path);
    std::string_view rest = WithoutLeadingBackslash(path);
    // An empty path names the base key itself: with no key open that is a whole root.
    // Deleting a tree is only ever asked for by name.
    if (rest.empty()) return false;
    // The store deletes a key by name, so the subkeys go first, depth first. Each one is deleted
    // through this same method with a path relative to the borrowed handle. The owner closes that
    // handle when this block ends, which is before the key itself is deleted.
    if (TRegKeyOwner key = GetKey(path)) {
        // The subkeys are deleted by name relative to the key; the open key comes back after.
        const RegKey remembered = currentKey_;
        auto restore = ScopeExit([&] { SetCurrentKey(remembered); });
        SetCurrentKey(key.Get());
        TRegKeyInfo info;
        if (GetKeyInfo(info)) {
            // Walking from the last index down to 0 (for three subkeys: 2, 1, 0) means that
            // deleting one entry never shifts an entry that is still to be visited. A subkey that
            // cannot be deleted does not stop the walk.
            for (std::uint32_t i = info.NumSubKeys; i-- > 0;) {
                std::string name;
                if (store_->EnumKey(key.Get(), i, name) != kErrorSuccess || name.empty()) continue;
                DeleteKey(name);
            }
        }
    }
    // Whatever happened to the subkeys, the result is that of this last store call.
    return store_->DeleteKey(GetBaseKey(relative), rest) == kErrorSuccess;
}

bool TFastRegistry::GetKeyInfo(TRegKeyInfo& info) {
    // The info is cleared on both sides of the call, so a failure never leaves partial counts in
    // it.
    info = TRegKeyInfo{};
    if (store_->QueryInfoKey(currentKey_, info) == kErrorSuccess) return true;
    info = TRegKeyInfo{};
    return false;
}

bool TFastRegistry::HasSubKeys() {
    TRegKeyInfo info;
    return GetKeyInfo(info) && info.NumSubKeys > 0;
}

void TFastRegistry::GetKeyNames(std::vector<std::string>& list) {
    list.clear();
    TRegKeyInfo info;
    if (!GetKeyInfo(info)) return;
    // Indexes run up to the count taken when the call started. Entries that fail or come back with
    // an empty name are skipped, so the list may be shorter than NumSubKeys.
    for (std::uint32_t i = 0; i < info.NumSubKeys; ++i) {
        std::string name;
        if (store_->EnumKey(currentKey_, i, name) == kErrorSuccess && !name.empty())
            list.push_back(std::move(name));
    }
}

void TFastRegistry::GetValueNames(std::vector<std::string>& list) {
    list.clear();
    TRegKeyInfo info;
    if (!GetKeyInfo(info)) return;
    for (std::uint32_t i = 0; i < info.NumValues; ++i) {
        std::string name;
        // Unlike subkey names, an empty value name (the default value) is kept.
        if (store_->EnumValue(currentKey_, i, name) == kErrorSuccess)
            list.push_back(std::move(name));
    }
}

// ---- values ----------------------------------------------------------------------------

bool TFastRegistry::GetDataInfo(std::string_view name, TRegDataInfo& info) {
    info = TRegDataInfo{};
    std::uint32_t type = kRegNone, size = 0;
    if (store_->QueryValue(currentKey_, MapDefaultName(name), &type, &size, nullptr) !=
        kErrorSuccess)
        return false;
    info.DataKind = DataKindFromRegType(type);
    // The size is the stored byte count, so a UTF-16 string counts 2 bytes per unit including its
    // NUL.
    info.DataSize = size;
    return true;
}

int TFastRegistry::GetDataSize(std::string_view name) {
    TRegDataInfo info;
    // -1 tells a missing value apart from one that exists with 0 bytes.
    return GetDataInfo(name, info) ? static_cast<int>(info.DataSize) : -1;
}

TRegDataKind TFastRegistry::GetDataType(std::string_view name) {
    TRegDataInfo info;
    return GetDataInfo(name, info) ? info.DataKind : dkUnknown;
}

bool TFastRegistry::ValueExists(std::string_view name) {
    TRegDataInfo info;
    return GetDataInfo(name, info);
}

int TFastRegistry::GetData(std::string_view name, void* buffer, TRegDataKind& kind,
                           std::uint32_t bufferSize) {
    try {
        std::uint32_t type = kRegNone;
        RegBytes data;
        if (store_->QueryValue(currentKey_, MapDefaultName(name), &type, nullptr, &data) !=
            kErrorSuccess)
            return 0;
        // A buffer that is too small gets nothing and kind is left unchanged. Since an empty value
        // also returns 0, the return value alone cannot tell a miss, a short buffer and an empty
        // value apart.
        if (data.size() > bufferSize) return 0; // the platform's "more data"
        // The copy is skipped for empty data, so buffer may then be null.
        if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
        kind = DataKindFromRegType(type);
        return static_cast<int>(data.size());
    } catch (...) {
        return 0;
    }
}

void TFastRegistry::PutData(std::string_view name, const void* buffer, TRegDataKind kind,
                            std::uint32_t size) {
    // The store's result is dropped, so the caller does not learn whether the write worked.
    store_->SetValue(currentKey_, MapDefaultName(name), RegTypeFromDataKind(kind), buffer, size);
}

// The string writes store the text as the registry keeps strings (UTF-16LE) with one
// terminating NUL unit: the size is length + 1 in characters, as with the 8-bit calls.
void TFastRegistry::WriteString(std::string_view name, std::string_view text) {
    // For "ab" the call writes 6 bytes: two UTF-16 units plus the NUL unit.
    RegBytes data = RegStringFromUtf8(text);
    AppendRegNul(data);
    PutData(name, data.data(), dkString, static_cast<std::uint32_t>(data.size()));
}

void TFastRegistry::WriteExpandString(std::string_view name, std::string_view text) {
    RegBytes data = RegStringFromUtf8(text);
    AppendRegNul(data);
    PutData(name, data.data(), dkExpandString, static_cast<std::uint32_t>(data.size()));
}

void TFastRegistry::WriteMultiString(std::string_view name, std::string_view text) {
    // For "a\r\nb" the text becomes "a\0b", which is then encoded, and a single NUL unit is
    // appended after b, giving 8 bytes.
    RegBytes data = RegStringFromUtf8(MultiStringFromText(text));
    AppendRegNul(data);
    store_->SetValue(currentKey_, name, kRegMultiSz, data.data(),
                     static_cast<std::uint32_t>(data.size()));
}

std::string TFastRegistry::ReadText(std::string_view name, ReadMode mode, bool exact) {
    std::uint32_t type = kRegNone;
    RegBytes data;
    // A missing value or one with no bytes gives "" in every mode; even Strict does not throw for
    // it.
    if (!GetValueExact(exact ? name : MapDefaultName(name), type, data) || data.empty()) return {};
    switch (DataKindFromRegType(type)) {
    case dkString:
    case dkExpandString: {
        // Cut at the first NUL (a value without one keeps all its characters).
        std::u16string units = RegStringUnits(data);
        if (size_t nul = units.find(u'\0'); nul != std::u16string::npos) units.resize(nul);
        return platform::Utf16ToUtf8(units);
    }
    case dkMultiString:
        // Outside Strict, each item is followed by CR LF: items a and b give "a\r\nb\r\n".
        if (mode == ReadMode::Strict) break;
        {
            std::string joined;
            for (const std::string& item : ReadMultiString(exact ? name : MapDefaultName(name))) {
                joined += item;
                joined += "\r\n";
            }
            return joined;
        }
    case dkInteger:
        if (mode == ReadMode::ValueAsText) {
            try {
                return std::to_string(ReadInteger(name));
            } catch (const ERegistryException&) {
                return {}; // a DWORD of the wrong size has no number to show
            }
        }
        // In String mode an integer falls through to the empty result below.
        break;
    default:
        break;
    }
    if (mode == ReadMode::Strict) throw ERegistryException(name);
    return {};
}

std::string TFastRegistry::ReadString(std::string_view name) {
    return ReadText(name, ReadMode::String);
}

std::string TFastRegistry::ReadStringExact(std::string_view exactName) {
    return ReadText(exactName, ReadMode::String, true);
}

std::string TFastRegistry::ReadValueAsText(std::string_view name) {
    return ReadText(name, ReadMode::ValueAsText);
}

std::string TFastRegistry::ReadStringStrict(std::string_view name) {
    return ReadText(name, ReadMode::Strict);
}

std::vector<std::string> TFastRegistry::ReadMultiString(std::string_view name) {
    std::vector<std::string> items;
    std::uint32_t type = kRegNone;
    RegBytes data;
    if (store_->QueryValue(currentKey_, name, &type, nullptr, &data) != kErrorSuccess ||
        type != kRegMultiSz)
        return items;
    // The walk of the 8-bit original, over characters: each NUL-terminated item (the last
    // one may run to the end), empty items too.
    const std::u16string units = RegStringUnits(data);
    size_t count = 0;
    // For example, the units "a\0b\0" give "a" and "b", while "a\0b\0\0" also gives a third, empty
    // item because the walk stops only at the end of the data. "a\0\0b" gives "a", "" and "b".
    while (count < units.size()) {
        std::u16string_view rest = std::u16string_view(units).substr(count);
        std::u16string_view item = rest.substr(0, rest.find(u'\0'));
        items.push_back(platform::Utf16ToUtf8(item));
        count += item.size() + 1;
    }
    return items;
}

std::int32_t TFastRegistry::ReadInteger(std::string_view name) {
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    TRegDataKind kind = dkNone;
    // With a 4-byte buffer, longer data makes GetData return 0, so this throws. Data of 1 to 3
    // bytes is read with the missing high bytes taken as zero. A missing value throws as well.
    int read = GetData(name, bytes, kind, sizeof bytes);
    if (read < 1 || kind != dkInteger) throw ERegistryException(name);
    // The bytes are little-endian: FF FF FF FF gives -1 after the cast. The last byte is widened
    // first so that shifting it by 24 stays in unsigned arithmetic.
    std::uint32_t value = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                          (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(value);
}

int TFastRegistry::ReadBinaryData(std::string_view name, void* buffer, std::uint32_t bufferSize) {
    TRegDataInfo info;
    // A missing value gives 0 without throwing. String, expand-string and integer values throw,
    // and so does a buffer smaller than the value, where GetData alone would have returned 0.
    if (!GetDataInfo(name, info)) return 0;
    bool readable =
        info.DataKind == dkBinary || info.DataKind == dkUnknown || info.DataKind == dkMultiString;
    if (!readable || info.DataSize > bufferSize) throw ERegistryException(name);
    TRegDataKind kind = dkNone;
    return GetData(name, buffer, kind, bufferSize);
}

bool TFastRegistry::DeleteValue(std::string_view name) {
    // The name is used literally here; "@" is not mapped.
    return store_->DeleteValue(currentKey_, name) == kErrorSuccess;
}

bool TFastRegistry::GetRawValue(std::string_view name, std::uint32_t& type, RegBytes& bytes) {
    return GetValueExact(MapDefaultName(name), type, bytes);
}

bool TFastRegistry::PutRawValue(std::string_view name, std::uint32_t type, const RegBytes& bytes) {
    return PutValueExact(MapDefaultName(name), type, bytes);
}

bool TFastRegistry::GetValueExact(std::string_view exactName, std::uint32_t& type,
                                  RegBytes& bytes) {
    // On failure the bytes are left empty and type keeps whatever the caller had in it.
    bytes.clear();
    std::uint32_t t = kRegNone;
    if (store_->QueryValue(currentKey_, exactName, &t, nullptr, &bytes) != kErrorSuccess) {
        bytes.clear();
        return false;
    }
    type = t;
    return true;
}

bool TFastRegistry::PutValueExact(std::string_view exactName, std::uint32_t type,
                                  const RegBytes& bytes) {
    return store_->SetValue(currentKey_, exactName, type, bytes.data(),
                            static_cast<std::uint32_t>(bytes.size())) == kErrorSuccess;
}

} // namespace tq
