#pragma once
// TRegCrawler walks a whole registry subtree, depth first and without recursion, and calls
// back for every key and value it visits. Pending keys wait on a TStringStack; the walk
// holds one open key at a time, so a deep or wide hive costs heap, not call stack or
// handles. It reads through a TFastRegistry of its own and never writes.
//
// Visit order: a key, then its first subkey (entered directly, without the skip tests),
// then that subkey's subtree; the other subkeys wait on the stack and are visited
// last-listed first once the first subkey's subtree is exhausted.
//
// Every KeyPath handed to a callback begins with the root key's long name and ends with a
// backslash ("HKEY_CURRENT_USER\Software\"); the default value is named "@" (or "" with
// ExactValueNames). Key paths are exact: every name as the registry has it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registry/FastRegistry.h"

namespace tq {

class TRegCrawler;

// The text reported when a walk is asked for without any key callback: a programming
// error, so nothing is walked.
inline constexpr std::string_view kCrawlerNoCallbacksError = "Internal error : RC-01";

enum class TCrawlResult {
    Walked,         // the walk ran (to its end, or until the stop flag was set)
    RootNotOpened,  // the root key could not be opened; only OnFinished was called
    NoKeyCallbacks, // neither OnKey nor OnKeyDone was assigned; OnError was called
};

struct TCrawlerOptions {
    bool ReadValues = false;        // list and visit each key's values
    bool ReadData = false;          // read the data of string values as text
    bool IntegerAsText = false;     // with ReadData: REG_DWORD data as decimal text
    bool SkipBagsAndSystem = false; // no "Bags", "BagMRU", HKEY_LOCAL_MACHINE\SYSTEM
    bool SkipSystemNames = false;   // no CLSID, AppID, ... and no uninstall keys
    bool SkipSettingsKeys = false;  // no desktop, console, policy ... settings subtrees
    bool YieldAfterKey = false;     // give up the time slice after every key
    // Value names exactly as the registry has them: the default value as "" rather than
    // "@" (which is also the name a value may really have).
    bool ExactValueNames = false;
};

class TRegCrawler {
public:
    using FinishedCallback = std::function<void(TRegCrawler&)>;
    using KeyCallback = std::function<void(int32_t tag, const std::string& keyPath)>;
    using KeyDoneCallback = std::function<void(int32_t tag, const std::string& keyPath,
                                               uint64_t totalDataSize, uint32_t valueCount)>;
    using ValueCallback =
        std::function<void(int32_t tag, const std::string& keyPath, const std::string& valueName,
                           const std::string& data)>;
    using ValueExCallback =
        std::function<void(int32_t tag, const std::string& keyPath, const std::string& valueName,
                           const std::string& data, uint32_t dataSize, TRegDataKind kind)>;
    using ErrorCallback = std::function<void(std::string_view message)>;

    // store: the registry to walk; the default store when null.
    explicit TRegCrawler(int32_t tag, std::shared_ptr<RegistryStore> store = nullptr);
    ~TRegCrawler();
    TRegCrawler(const TRegCrawler&) = delete;
    TRegCrawler& operator=(const TRegCrawler&) = delete;

    void SetOptions(bool readValues, bool readData, bool integerAsText, bool skipBagsAndSystem,
                    bool skipSystemNames, bool skipSettingsKeys, bool yieldAfterKey);
    void SetOptions(const TCrawlerOptions& options) { options_ = options; }
    const TCrawlerOptions& Options() const { return options_; }

    // Walks rootPath ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER\Software" ...) and its
    // subtree; returns when the walk has ended.
    TCrawlResult Crawl(std::string_view rootPath);

    TFastRegistry& Registry() { return *registry_; }

    // The settings keys that SkipSettingsKeys leaves out, lower case, each ending with a
    // backslash. A listed key is skipped together with everything below it.
    static const std::vector<std::string_view>& SettingsKeys();
    // True when the subkey at fullPath (no trailing backslash) is or lies below a listed
    // settings key.
    static bool IsSettingsKey(std::string_view fullPath);

    int32_t Tag;
    FinishedCallback OnFinished;
    KeyCallback OnKey;
    KeyDoneCallback OnKeyDone;
    ValueCallback OnValue;
    ValueExCallback OnValueEx;
    // Receives kCrawlerNoCallbacksError; the caller decides how to show it.
    ErrorCallback OnError;
    // The walk ends when the flag is set; read between subkeys, values and keys.
    const std::atomic<bool>* StopFlag = nullptr;
    // A subkey whose full path contains one of these texts (ignoring case) is not entered.
    std::vector<std::string> Exclusions;

private:
    bool Stopped() const {
        return StopFlag != nullptr && StopFlag->load(std::memory_order_relaxed);
    }
    bool ShouldEnter(std::string_view name, std::string_view full) const;
    bool OpenFullPath(std::string_view fullPath);
    bool OpenChild(const std::string& current, const std::string& name);
    void VisitValues(const std::string& current, std::vector<std::string>& values);

    std::unique_ptr<TFastRegistry> registry_;
    TCrawlerOptions options_;
};

} // namespace tq
