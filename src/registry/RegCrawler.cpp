#include "registry/RegCrawler.h"

#include <algorithm>
#include <array>
#include <set>

#include "platform/CaseFold.h"
#include "platform/System.h"
#include "registry/StringStack.h"

namespace tq {

namespace {

// Paths pushed twice within this many recent pushes are pushed once.
constexpr size_t kSeenWindow = 100;

constexpr std::array<std::string_view, 10> kSystemNames = {
    "CLSID",  "AppID",   "ProgID",   "SAM", "System", "Security", "PersistentHandler",
    "CurVer", "TypeLib", "Interface"};

constexpr std::string_view kUninstallPath =
    "software\\microsoft\\windows\\currentversion\\uninstall";

const std::string kDefaultValue(DefaultValueName);

bool IsBlank(std::string_view text) {
    return TrimKeyText(text).empty();
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool ContainsIgnoreCase(std::string_view hay, std::string_view needle) {
    return FindIgnoreAsciiCase(hay, needle) != std::string_view::npos;
}

} // namespace

TRegCrawler::TRegCrawler(int32_t tag, std::shared_ptr<RegistryStore> store)
    : Tag(tag), registry_(std::make_unique<TFastRegistry>(std::move(store))) {}

TRegCrawler::~TRegCrawler() = default;

void TRegCrawler::SetOptions(bool readValues, bool readData, bool integerAsText,
                             bool skipBagsAndSystem, bool skipSystemNames, bool skipSettingsKeys,
                             bool yieldAfterKey) {
    options_ = {readValues,      readData,         integerAsText, skipBagsAndSystem,
                skipSystemNames, skipSettingsKeys, yieldAfterKey};
}

const std::vector<std::string_view>& TRegCrawler::SettingsKeys() {
    static const std::vector<std::string_view> keys = {
        "hkey_current_config\\",
        "hkey_current_user\\appevents\\",
        "hkey_current_user\\console\\",
        "hkey_current_user\\control panel\\appearance\\",
        "hkey_current_user\\control panel\\colors\\",
        "hkey_current_user\\control panel\\current\\",
        "hkey_current_user\\control panel\\cursors\\",
        "hkey_current_user\\control panel\\custom colors\\",
        "hkey_current_user\\control panel\\desktop\\windowmetrics\\",
        "hkey_current_user\\control panel\\don't load\\",
        "hkey_current_user\\control panel\\input method\\",
        "hkey_current_user\\control panel\\international\\",
        "hkey_current_user\\control panel\\ioprocs\\",
        "hkey_current_user\\control panel\\keyboard\\",
        "hkey_current_user\\control panel\\microsoft input devices\\",
        "hkey_current_user\\control panel\\mouse\\",
        "hkey_current_user\\control panel\\patterns\\",
        "hkey_current_user\\control panel\\powercfg\\",
        "hkey_current_user\\control panel\\screen saver.3dflyingobj\\",
        "hkey_current_user\\control panel\\screen saver.3dpipes\\",
        "hkey_current_user\\control panel\\screen saver.bezier\\",
        "hkey_current_user\\control panel\\screen saver.marquee\\",
        "hkey_current_user\\control panel\\screen saver.mystify\\",
        "hkey_current_user\\control panel\\screen saver.stars\\",
        "hkey_current_user\\control panel\\sound\\",
        "hkey_current_user\\environment\\",
        "hkey_current_user\\identities\\",
        "hkey_current_user\\keyboard layout\\",
        "hkey_current_user\\printers\\",
        "hkey_current_user\\sessioninformation\\",
        "hkey_current_user\\software\\policies\\microsoft\\",
        "hkey_local_machine\\hardware\\",
        "hkey_local_machine\\software\\policies\\microsoft\\",
    };
    return keys;
}

namespace {

// fullPath is the listed folder itself or lies below it.
bool IsAtOrBelow(std::string_view fullPath, std::string_view folder) {
    return StartsWithIgnoreCase(fullPath, folder) &&
           (fullPath.size() == folder.size() || fullPath[folder.size()] == '\\');
}

} // namespace

bool TRegCrawler::IsSettingsKey(std::string_view fullPath) {
    // A settings key holds settings all the way down, so the key and its whole subtree are
    // left out. Comparing fullPath + "\" with the listed prefixes does both at once; it also
    // makes "hkey_current_config\" mean everything below that root.
    // (Done without building that text: every listed key ends with its backslash.)
    constexpr std::string_view kUsers = "HKEY_USERS\\";
    constexpr std::string_view kCurrentUser = "hkey_current_user";
    if (StartsWithIgnoreCase(fullPath, kUsers)) {
        // Every user's hive under HKEY_USERS holds the same settings keys as the current
        // user's: "HKEY_USERS\<SID>\Control Panel\Mouse" is tested as HKEY_CURRENT_USER's.
        const size_t slash = fullPath.find('\\', kUsers.size());
        if (slash == std::string_view::npos) return false;
        const std::string_view rest = fullPath.substr(slash);
        for (std::string_view key : SettingsKeys())
            if (StartsWithIgnoreCase(key, kCurrentUser) &&
                IsAtOrBelow(rest,
                            key.substr(kCurrentUser.size(), key.size() - kCurrentUser.size() - 1)))
                return true;
        return false;
    }
    constexpr size_t kTell = 13; // "u" in every HKEY_CURRENT_USER key, "c" in the others
    if (fullPath.size() <= kTell) return false; // shorter than every listed key
    const unsigned char tell = FoldAscii(static_cast<unsigned char>(fullPath[kTell]));
    for (std::string_view key : SettingsKeys()) {
        if (FoldAscii(static_cast<unsigned char>(key[kTell])) != tell) continue;
        if (IsAtOrBelow(fullPath, key.substr(0, key.size() - 1))) return true;
    }
    return false;
}

bool TRegCrawler::ShouldEnter(std::string_view name, std::string_view full) const {
    if (full == "\\" || EqualsIgnoreAsciiCase(full, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes"))
        return false;
    if (options_.SkipBagsAndSystem) {
        if (EqualsIgnoreAsciiCase(name, "Bags") || EqualsIgnoreAsciiCase(name, "BagMRU") ||
            EqualsIgnoreAsciiCase(full, "HKEY_LOCAL_MACHINE\\SYSTEM"))
            return false;
    }
    if (options_.SkipSystemNames) {
        for (std::string_view system : kSystemNames)
            if (EqualsIgnoreAsciiCase(name, system)) return false;
        if (ContainsIgnoreCase(full, kUninstallPath)) return false;
    }
    if (options_.SkipSettingsKeys && IsSettingsKey(full)) return false;
    for (const std::string& exclusion : Exclusions) {
        // An empty exclusion would match every path; it excludes nothing instead.
        if (!exclusion.empty() && ContainsIgnoreCase(full, exclusion)) return false;
    }
    return true;
}

bool TRegCrawler::OpenFullPath(std::string_view fullPath) {
    // Open root and rest separately, the rest as an absolute path: a rooted path would be
    // trimmed, and a key whose name begins or ends with a blank could then not be opened.
    size_t slash = fullPath.find('\\');
    std::string_view rootName = TrimKeyText(fullPath.substr(0, slash));
    if (!IsRootKeyText(rootName)) return false;
    registry_->CloseKey();
    registry_->SetRootKey(RootKeyFromText(rootName));
    std::string rest = "\\";
    if (slash != std::string_view::npos) rest.append(fullPath.substr(slash + 1));
    while (rest.size() > 1 && rest.back() == '\\')
        rest.pop_back();
    return registry_->OpenKeyReadOnly(rest);
}

bool TRegCrawler::OpenChild(const std::string& current, const std::string& name) {
    // Below the open key when the name cannot be mistaken for a root key name (saves
    // resolving the whole path again); otherwise from the root.
    if (registry_->CurrentKey() != kNoKey && !IsRootKeyText(TrimKeyText(name)) &&
        registry_->OpenKeyReadOnly(name))
        return true;
    return OpenFullPath(current + name);
}

void TRegCrawler::VisitValues(const std::string& current, std::vector<std::string>& values) {
    TFastRegistry& reg = *registry_;
    uint64_t total = 0;
    values.clear();
    const bool readValues = options_.ReadValues && (OnValue || OnValueEx);
    if (readValues) {
        reg.GetValueNames(values);
        for (const std::string& value : values) {
            if (Stopped()) break;
            std::string data;
            uint32_t size = 0;
            TRegDataInfo info;
            if (OnValueEx && reg.GetDataInfo(value, info)) size = info.DataSize;
            total += size;
            TRegDataKind kind = dkUnknown;
            if (options_.ReadData) {
                kind = reg.GetDataType(value);
                if (kind == dkNone) continue;
                if (kind == dkString || kind == dkExpandString || kind == dkMultiString) {
                    data = reg.ReadString(value);
                } else if (kind == dkInteger && options_.IntegerAsText) {
                    try {
                        data = std::to_string(reg.ReadInteger(value));
                    } catch (const ERegistryException&) {
                        // Changed under our feet since its type was read: no data.
                    }
                }
            } else if (OnValueEx) {
                kind = reg.GetDataType(value);
            }
            const std::string& name =
                value.empty() && !options_.ExactValueNames ? kDefaultValue : value;
            if (OnValue) OnValue(Tag, current, name, data);
            if (OnValueEx) OnValueEx(Tag, current, name, data, size, kind);
        }
    }
    if (OnKeyDone) OnKeyDone(Tag, current, total, static_cast<uint32_t>(values.size()));
}

TCrawlResult TRegCrawler::Crawl(std::string_view rootPath) {
    std::sort(Exclusions.begin(), Exclusions.end());
    registry_->CloseKey();
    // Only a rooted path names a place: an empty or relative one would silently open a key
    // below the registry object's default root.
    if (!IsRootKeyText(TrimKeyText(rootPath.substr(0, rootPath.find('\\')))) ||
        !registry_->OpenKeyReadOnly(rootPath)) {
        if (OnFinished) OnFinished(*this);
        return TCrawlResult::RootNotOpened;
    }
    if (!OnKey && !OnKeyDone) {
        registry_->CloseKey();
        if (OnError) OnError(kCrawlerNoCallbacksError);
        return TCrawlResult::NoKeyCallbacks;
    }

    std::vector<std::string> subkeys;
    std::vector<std::string> values;
    std::set<std::string, LessIgnoreAsciiCase> seen;
    TStringStack stack(1000);

    // The registry's own full path: the root's long name however the caller spelt it.
    std::string current = registry_->FullPath();
    if (current.empty() || current.back() != '\\') current += '\\';
    // The root's own values are visited too; the loop below only reads the values of keys
    // it has just entered.
    if (OnKey) OnKey(Tag, current);
    VisitValues(current, values);
    std::string lastReported = current;

    while (!Stopped()) {
        registry_->GetKeyNames(subkeys);
        if (!subkeys.empty() && IsBlank(subkeys.front())) subkeys.erase(subkeys.begin());

        if (subkeys.empty()) {
            if (stack.Empty()) break;
            bool opened = false;
            do {
                registry_->CloseKey();
                std::string pending = stack.Pop();
                opened = !pending.empty() && OpenFullPath(pending);
            } while (!opened && !stack.Empty());
            current = opened ? registry_->FullPath() : std::string();
        } else {
            for (size_t i = 1; i < subkeys.size() && !Stopped(); ++i) {
                const std::string& name = subkeys[i];
                if (IsBlank(name)) continue;
                std::string full = current + name;
                if (!seen.insert(full).second) continue;
                while (seen.size() > kSeenWindow)
                    seen.erase(seen.begin());
                if (ShouldEnter(name, full)) stack.Push(std::move(full));
            }
            if (OpenChild(current, subkeys.front())) {
                current += subkeys.front();
            } else {
                // Leave the walk at this key: with no key open it finds no subkeys and goes
                // on with the stack.
                registry_->CloseKey();
            }
            subkeys.clear();
        }

        if (!current.empty() && current.back() != '\\') current += '\\';
        // Only a key entered just now is visited; a failed open leaves current unchanged
        // (or empty) and must not report the previous key's values a second time.
        if (!current.empty() && current != lastReported && registry_->CurrentKey() != kNoKey) {
            if (OnKey) OnKey(Tag, current);
            VisitValues(current, values);
            lastReported = current;
        }
        if (options_.YieldAfterKey) platform::SleepMs(0);
    }
    registry_->CloseKey();
    if (OnFinished) OnFinished(*this);
    return TCrawlResult::Walked;
}

} // namespace tq
