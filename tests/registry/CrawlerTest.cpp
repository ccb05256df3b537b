// The registry crawler over real stores: the memory store in every build and, in the
// Windows build, the system registry (under Wine) in a scratch key of HKEY_CURRENT_USER.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemRegistryStore.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegCrawler.h"
#include "registry/StringStack.h"
#include "support/TestStores.h"

namespace tq {
namespace {

// Every test here works below this key. SetUp and TearDown delete it, so each run starts from an
// empty key.
constexpr const char* kScratch = "HKEY_CURRENT_USER\\Software\\TavenquistTest\\Crawler";

// Creates rootPath\relative (a rooted path) in the store.
void CreateKeyIn(RegistryStore& store, const std::string& path) {
    // TFastRegistry takes a shared_ptr, but the caller owns the store, so the deleter does
    // nothing. The store must outlive reg.
    auto shared = std::shared_ptr<RegistryStore>(&store, [](RegistryStore*) {});
    TFastRegistry reg(shared);
    // Opening with create set makes every missing key along the path. Creating "A\A1" therefore
    // also makes "A".
    ASSERT_TRUE(reg.OpenKey(path, true)) << path;
}

void WriteValuesIn(RegistryStore& store, const std::string& path,
                   const std::function<void(TFastRegistry&)>& write) {
    // The same non-owning wrap as CreateKeyIn. The callback writes through reg while the key at
    // path is open.
    auto shared = std::shared_ptr<RegistryStore>(&store, [](RegistryStore*) {});
    TFastRegistry reg(shared);
    ASSERT_TRUE(reg.OpenKey(path, true)) << path;
    write(reg);
}

// What a walk called back, in order.
struct Walk {
    // Full key paths in the order OnKey reported them; each ends in a backslash.
    std::vector<std::string> keys;
    // Values arrive in the store's listing order and are sorted once OnKeyDone reports their key.
    std::map<std::string, std::vector<std::string>> values;    // key -> "name=data" sorted
    // OnKeyDone's total size and count, which are checked against the values the walk reported.
    std::map<std::string, std::pair<uint64_t, uint32_t>> done; // key -> total size, count
    std::map<std::string, std::vector<std::string>> kinds;     // key -> "name:kind:size" sorted
    int finished = 0;
    std::vector<std::string> errors;

    // Installs recorders for every callback. OnValueEx is attached only when asked, so a walk can
    // be checked with OnValue alone.
    void Attach(TRegCrawler& crawler, bool withValueEx = false) {
        crawler.OnKey = [this](int32_t, const std::string& key) { keys.push_back(key); };
        crawler.OnKeyDone = [this](int32_t, const std::string& key, uint64_t total,
                                   uint32_t count) {
            done[key] = {total, count};
            std::sort(values[key].begin(), values[key].end());
            std::sort(kinds[key].begin(), kinds[key].end());
        };
        crawler.OnValue = [this](int32_t, const std::string& key, const std::string& name,
                                 const std::string& data) {
            values[key].push_back(name + "=" + data);
        };
        if (withValueEx)
            crawler.OnValueEx = [this](int32_t, const std::string& key, const std::string& name,
                                       const std::string&, uint32_t size, TRegDataKind kind) {
                // The kind is written as its number, so an expected entry reads like "N:5:4".
                kinds[key].push_back(name + ":" + std::to_string(kind) + ":" +
                                     std::to_string(size));
            };
        crawler.OnFinished = [this](TRegCrawler&) { ++finished; };
        crawler.OnError = [this](std::string_view message) { errors.emplace_back(message); };
    }
    // The keys visited, below prefix, without it ("" for the prefix itself).
    std::vector<std::string> RelativeKeys(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& key : keys) {
            // Keys outside prefix are skipped. A key that starts with prefix but is shorter than
            // it fails the compare and is skipped too.
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            std::string rest = key.substr(prefix.size());
            // One leading and one trailing backslash are stripped. For prefix kScratch, the key
            // kScratch + "\A\A1\" gives "A\A1" and kScratch + "\" gives "".
            if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
            if (!rest.empty() && rest.back() == '\\') rest.pop_back();
            out.push_back(rest);
        }
        return out;
    }
};

// ---- the walk over both stores ----------------------------------------------------------

class CrawlerStoreTest : public ::testing::TestWithParam<test::StoreKind> {
protected:
    void SetUp() override {
        // make() gives null when the build has no such store. The scratch key is deleted first so
        // leftovers from an earlier run cannot change the result.
        store_ = GetParam().make();
        if (!store_) GTEST_SKIP() << "no system registry in this build";
        test::DeleteTree(store_, kScratch);
    }
    void TearDown() override {
        // gtest still calls TearDown after a skip in SetUp, hence the null check.
        if (!store_) return;
        test::DeleteTree(store_, kScratch);
        // The shared parent goes with the last test program that used it.
        store_->DeleteKey(kHKeyCurrentUser, "Software\\TavenquistTest");
    }
    void Create(std::initializer_list<std::string> relativePaths) {
        for (const std::string& path : relativePaths)
            CreateKeyIn(*store_, Path(path));
    }
    static std::string Path(const std::string& relative) {
        // An empty relative path names the scratch key itself.
        return relative.empty() ? kScratch : std::string(kScratch) + "\\" + relative;
    }
    std::shared_ptr<RegistryStore> store_;
};

// The first subkey is entered at once and its siblings are pushed onto a stack. At the root, A is
// entered and B, C, D are pushed. In A, A1 is entered and A2 is pushed. After A1 come A2, then D
// with its first-subkey chain Only and Deeper, then C and C1, then B.
TEST_P(CrawlerStoreTest, VisitsDepthFirstWithTheFirstSubkeyNextAndTheRestLastListedFirst) {
    Create({"A\\A1", "A\\A2", "B", "C\\C1", "D\\Only\\Deeper"});
    TRegCrawler crawler(7, store_);
    Walk walk;
    walk.Attach(crawler);
    int32_t seenTag = 0;
    // Replaces Attach's OnKey so the tag given to the constructor (7) is captured as well.
    crawler.OnKey = [&](int32_t tag, const std::string& key) {
        seenTag = tag;
        walk.keys.push_back(key);
    };
    EXPECT_EQ(crawler.Crawl(kScratch), TCrawlResult::Walked);

    EXPECT_EQ(walk.RelativeKeys(kScratch),
              (std::vector<std::string>{"", "A", "A\\A1", "A\\A2", "D", "D\\Only",
                                        "D\\Only\\Deeper", "C", "C\\C1", "B"}));
    EXPECT_EQ(seenTag, 7);
    EXPECT_EQ(walk.finished, 1);
    for (const std::string& key : walk.keys) {
        // rfind from position 0 returning 0 is a prefix test: every key is reported under its long
        // root name.
        EXPECT_EQ(key.rfind("HKEY_CURRENT_USER\\", 0), 0u) << key;
        EXPECT_EQ(key.back(), '\\') << key;
    }
}

TEST_P(CrawlerStoreTest, ReportsValuesWithDataKindsAndSizes) {
    Create({"K\\Sub"});
    WriteValuesIn(*store_, Path(""),
                  [](TFastRegistry& reg) { reg.WriteString("@", "root default"); });
    WriteValuesIn(*store_, Path("K"), [](TFastRegistry& reg) {
        reg.WriteString("@", "C:\\x.exe");
        reg.WriteString("S", "str");
        int32_t five = 5;
        // A 4-byte integer value. It reads back as "5" only with IntegerAsText; otherwise its data
        // text is empty.
        reg.PutData("N", &five, dkInteger, 4);
        const char bytes[] = {1, 2};
        reg.PutData("B", bytes, dkBinary, 2);
        // Lines are separated by CRLF. The expected data shows an extra CRLF after the last line.
        reg.WriteMultiString("M", "a\r\nb\r\n");
    });
    const std::string root = std::string(kScratch) + "\\";
    const std::string k = root + "K\\";

    struct Case {
        const char* name;
        TCrawlerOptions options;
        std::vector<std::string> expected;
    };
    // ReadData adds data to the names and IntegerAsText adds the integer's text. Binary data has
    // no text in any of these cases.
    const Case cases[] = {
        {"data with integers as text",
         {.ReadValues = true, .ReadData = true, .IntegerAsText = true},
         {"@=C:\\x.exe", "B=", "M=a\r\nb\r\n\r\n", "N=5", "S=str"}},
        {"data, integers without text",
         {.ReadValues = true, .ReadData = true},
         {"@=C:\\x.exe", "B=", "M=a\r\nb\r\n\r\n", "N=", "S=str"}},
        {"names only", {.ReadValues = true}, {"@=", "B=", "M=", "N=", "S="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegCrawler crawler(0, store_);
        crawler.SetOptions(c.options);
        Walk walk;
        walk.Attach(crawler, /*withValueEx*/ true);
        crawler.Crawl(kScratch);
        EXPECT_EQ(walk.values[k], c.expected);
        EXPECT_EQ(walk.values[root],
                  std::vector<std::string>{std::string("@=") +
                                           (c.options.ReadData ? "root default" : "")});
        // Kinds and sizes, strings in the registry's UTF-16 bytes: "str" + NUL, the DWORD,
        // two bytes, "a\0b\0\0", "C:\x.exe" + NUL.
        EXPECT_EQ(walk.kinds[k],
                  (std::vector<std::string>{"@:2:18", "B:6:2", "M:4:10", "N:5:4", "S:2:8"}));
        // 18 + 2 + 10 + 4 + 8 = 42 bytes over 5 values, the same whether or not data was read.
        EXPECT_EQ(walk.done[k], (std::pair<uint64_t, uint32_t>{42, 5}));
        // Sub holds no values, so its totals are zero.
        EXPECT_EQ(walk.done[k + "Sub\\"], (std::pair<uint64_t, uint32_t>{0, 0}));
    }

    // Without ReadValues, or without a value callback, no value is listed.
    TRegCrawler crawler(0, store_);
    Walk walk;
    walk.Attach(crawler);
    crawler.Crawl(kScratch);
    EXPECT_TRUE(walk.values[k].empty());
    EXPECT_EQ(walk.done[k].second, 0u);
}

TEST_P(CrawlerStoreTest, SkipsNamedSubkeysExceptAFirstSubkey) {
    Create({"CLSID\\x", "Interface\\y", "Plain\\Bags", "Plain\\BagMRU", "Plain\\Alpha", "TypeLib",
            "Zulu\\Secret Stuff", "Zulu\\Open", "Zulu\\Yes"});
    struct Case {
        const char* name;
        TCrawlerOptions options;
        std::vector<std::string> exclusions;
        std::vector<std::string> expected; // sorted
    };
    const Case cases[] = {
        {"no skipping",
         {},
         {},
         {"", "CLSID", "CLSID\\x", "Interface", "Interface\\y", "Plain", "Plain\\Alpha",
          "Plain\\BagMRU", "Plain\\Bags", "TypeLib", "Zulu", "Zulu\\Open", "Zulu\\Secret Stuff",
          "Zulu\\Yes"}},
        {"system names: the first subkey CLSID is entered, later ones are not",
         {.SkipSystemNames = true},
         {},
         {"", "CLSID", "CLSID\\x", "Plain", "Plain\\Alpha", "Plain\\BagMRU", "Plain\\Bags", "Zulu",
          "Zulu\\Open", "Zulu\\Secret Stuff", "Zulu\\Yes"}},
        {"bags",
         {.SkipBagsAndSystem = true},
         {},
         {"", "CLSID", "CLSID\\x", "Interface", "Interface\\y", "Plain", "Plain\\Alpha", "TypeLib",
          "Zulu", "Zulu\\Open", "Zulu\\Secret Stuff", "Zulu\\Yes"}},
        {"exclusions match inside the path, ignoring case",
         {},
         {"SECRET"},
         {"", "CLSID", "CLSID\\x", "Interface", "Interface\\y", "Plain", "Plain\\Alpha",
          "Plain\\BagMRU", "Plain\\Bags", "TypeLib", "Zulu", "Zulu\\Open", "Zulu\\Yes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRegCrawler crawler(0, store_);
        crawler.SetOptions(c.options);
        // The exclusion "SECRET" matches "Secret Stuff" without regard to case, anywhere in the
        // path.
        crawler.Exclusions = c.exclusions;
        Walk walk;
        walk.Attach(crawler);
        crawler.Crawl(kScratch);
        std::vector<std::string> visited = walk.RelativeKeys(kScratch);
        std::sort(visited.begin(), visited.end());
        EXPECT_EQ(visited, c.expected);
    }
}

TEST_P(CrawlerStoreTest, StopFlagEndsTheWalkAndOnFinishedStillRuns) {
    Create({"A\\A1", "B", "C"});
    WriteValuesIn(*store_, Path("A"), [](TFastRegistry& reg) { reg.WriteString("v", "x"); });
    std::atomic<bool> stop{false};
    TRegCrawler crawler(0, store_);
    crawler.SetOptions({.ReadValues = true, .ReadData = true});
    crawler.StopFlag = &stop;
    Walk walk;
    walk.Attach(crawler);
    // Setting the flag while A is reported ends the walk before A's value, A1, B or C are read.
    crawler.OnKey = [&](int32_t, const std::string& key) {
        walk.keys.push_back(key);
        // Tests that the key ends with "A\".
        if (key.size() >= 2 && key.compare(key.size() - 2, 2, "A\\") == 0) stop = true;
    };
    crawler.Crawl(kScratch);
    EXPECT_EQ(walk.RelativeKeys(kScratch), (std::vector<std::string>{"", "A"}));
    EXPECT_TRUE(walk.values[Path("A") + "\\"].empty());
    EXPECT_EQ(walk.finished, 1);
}

TEST_P(CrawlerStoreTest, MissingRootGivesOnlyOnFinishedAndNoCallbacksIsAnError) {
    Walk walk;
    {
        TRegCrawler crawler(0, store_);
        walk.Attach(crawler);
        // Each of the three failed crawls still runs OnFinished once, so finished reaches 3.
        EXPECT_EQ(crawler.Crawl(Path("Missing")), TCrawlResult::RootNotOpened);
        // Not rooted: nothing is walked below the default root.
        EXPECT_EQ(crawler.Crawl(""), TCrawlResult::RootNotOpened);
        // Neither "" nor "Software" starts with a root key name, so neither opens a root.
        EXPECT_EQ(crawler.Crawl("Software"), TCrawlResult::RootNotOpened);
    }
    EXPECT_TRUE(walk.keys.empty());
    EXPECT_TRUE(walk.done.empty());
    EXPECT_EQ(walk.finished, 3);

    Create({"A"});
    TRegCrawler crawler(0, store_);
    int finished = 0;
    std::vector<std::string> errors;
    crawler.OnValue = [](int32_t, const std::string&, const std::string&, const std::string&) {
        ADD_FAILURE() << "walked without key callbacks";
    };
    crawler.OnFinished = [&](TRegCrawler&) { ++finished; };
    crawler.OnError = [&](std::string_view message) { errors.emplace_back(message); };
    // Without OnKey or OnKeyDone the crawl does not start. It reports the error through OnError
    // and, unlike a missing root, does not run OnFinished.
    EXPECT_EQ(crawler.Crawl(kScratch), TCrawlResult::NoKeyCallbacks);
    EXPECT_EQ(errors, std::vector<std::string>{"Internal error : RC-01"});
    EXPECT_EQ(finished, 0);
}

// One instance per store that AvailableStores lists, each named by StoreKindName.
INSTANTIATE_TEST_SUITE_P(Stores, CrawlerStoreTest, ::testing::ValuesIn(test::AvailableStores()),
                         test::StoreKindName);

// ---- rules that name fixed places of the registry (memory store) ------------------------

std::vector<std::string> WalkSorted(const std::shared_ptr<RegistryStore>& store,
                                    const std::string& root, const TCrawlerOptions& options) {
    // Walks from root with the given options and returns the visited keys relative to root,
    // sorted.
    TRegCrawler crawler(0, store);
    crawler.SetOptions(options);
    Walk walk;
    walk.Attach(crawler);
    crawler.Crawl(root);
    std::vector<std::string> visited = walk.RelativeKeys(root);
    std::sort(visited.begin(), visited.end());
    return visited;
}

TEST(CrawlerPlacesTest, SkipsSystemPlacesAndSettingsKeysWithEverythingBelowThem) {
    auto store = std::make_shared<MemoryRegistryStore>();
    for (const char* path : {
             "HKEY_LOCAL_MACHINE\\AAA",
             "HKEY_LOCAL_MACHINE\\SYSTEM\\Setup",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Acme",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
             "HKEY_LOCAL_"
             "MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App\\Sub",
             "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other",
             "HKEY_LOCAL_MACHINE\\Single\\Classes",
             "HKEY_CURRENT_USER\\Control Panel\\Accessibility",
             "HKEY_CURRENT_USER\\Control Panel\\Colors\\Deeper",
             "HKEY_CURRENT_USER\\Control Panel\\Desktop\\Other",
             "HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics\\Deeper",
             "HKEY_CURRENT_USER\\AppEvents\\EventLabels\\x",
             "HKEY_CURRENT_USER\\AppEvents\\Schemes\\Apps",
             "HKEY_CURRENT_CONFIG\\Alpha",
             "HKEY_CURRENT_CONFIG\\Beta\\Gamma",
             "HKEY_USERS\\S-1-5-21-99\\Control Panel\\Accessibility",
             "HKEY_USERS\\S-1-5-21-99\\Control Panel\\Colors\\Deeper",
             "HKEY_USERS\\S-1-5-21-99\\Control Panel\\Mouse",
         })
        CreateKeyIn(*store, path);
    CreateKeyIn(*store, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\.txt");

    // HKEY_LOCAL_MACHINE\SOFTWARE\Classes (HKEY_CLASSES_ROOT's own walk covers it) and
    // HKEY_LOCAL_MACHINE\SYSTEM with the bags option; the first subkey AAA is entered.
    std::vector<std::string> machine =
        WalkSorted(store, "HKEY_LOCAL_MACHINE", {.SkipBagsAndSystem = true});
    // (The store spells the keys it starts with "Software" and "System".)
    EXPECT_EQ(std::count(machine.begin(), machine.end(), "Software\\Acme"), 1);
    // With SkipBagsAndSystem, the Classes key under SOFTWARE is passed over.
    EXPECT_EQ(std::count(machine.begin(), machine.end(), "Software\\Classes"), 0);
    EXPECT_EQ(std::count(machine.begin(), machine.end(), "System"), 0);
    EXPECT_EQ(std::count(machine.begin(), machine.end(), "AAA"), 1);
    // ... but a Classes key that is a first subkey is entered like any first subkey.
    EXPECT_EQ(WalkSorted(store, "HKEY_LOCAL_MACHINE\\Single", {}),
              (std::vector<std::string>{"", "Classes"}));

    // Uninstall keys by path: the walk from CurrentVersion enters Run (first) only; from the
    // uninstall key itself, the chain of first subkeys is entered directly, the rest is not.
    const std::string current = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    // Run is CurrentVersion's first subkey and is entered. Uninstall is skipped with everything
    // below it.
    EXPECT_EQ(WalkSorted(store, current, {.SkipSystemNames = true}),
              (std::vector<std::string>{"", "Run"}));
    // Walked from Uninstall itself, the first subkey App and its first subkey Sub are entered, and
    // Other is not.
    EXPECT_EQ(WalkSorted(store, current + "\\Uninstall", {.SkipSystemNames = true}),
              (std::vector<std::string>{"", "App", "App\\Sub"}));

    struct Case {
        const char* root;
        bool skip;
        std::vector<std::string> expected;
    };
    const Case settings[] = {
        {"HKEY_CURRENT_USER\\Control Panel",
         true,
         {"", "Accessibility", "Desktop", "Desktop\\Other"}},
        {"HKEY_CURRENT_USER\\Control Panel",
         false,
         {"", "Accessibility", "Colors", "Colors\\Deeper", "Desktop", "Desktop\\Other",
          "Desktop\\WindowMetrics", "Desktop\\WindowMetrics\\Deeper"}},
        // A listed key walked as the root: what lies below it stays out, apart from the
        // chain of first subkeys, which is always entered.
        {"HKEY_CURRENT_USER\\AppEvents", true, {"", "EventLabels", "EventLabels\\x"}},
        {"HKEY_CURRENT_CONFIG", true, {"", "Alpha"}},
        {"HKEY_CURRENT_CONFIG", false, {"", "Alpha", "Beta", "Beta\\Gamma"}},
        // Every user's hive holds the same settings keys as the current user's.
        {"HKEY_USERS\\S-1-5-21-99\\Control Panel", true, {"", "Accessibility"}},
    };
    for (const Case& c : settings) {
        SCOPED_TRACE(std::string(c.root) + (c.skip ? " skipping settings" : ""));
        // With the skip set, Colors and Desktop\WindowMetrics drop out under Control Panel, but
        // the first subkey Accessibility and Desktop\Other remain. Under the current config key,
        // Beta and Gamma drop out while the first subkey Alpha is kept.
        EXPECT_EQ(WalkSorted(store, c.root, {.SkipSettingsKeys = c.skip}), c.expected);
    }
}

TEST(CrawlerPlacesTest, ReportsTheRootByItsLongNameWhateverTheSpelling) {
    auto store = std::make_shared<MemoryRegistryStore>();
    CreateKeyIn(*store, "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool");
    TRegCrawler crawler(0, store);
    Walk walk;
    walk.Attach(crawler);
    // The hive name is given in lower case; the reported keys use its upper-case long form, and
    // the rest of the path keeps the stored spelling.
    crawler.Crawl("hkey_local_machine\\Software\\Acme");
    EXPECT_EQ(walk.keys, (std::vector<std::string>{"HKEY_LOCAL_MACHINE\\Software\\Acme\\",
                                                   "HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool\\"}));
}

// ---- a registry that changes or refuses while it is walked ------------------------------

// Passes everything to a memory store, but lists every key's subkeys twice over (as an
// enumeration does when keys are added while it runs) and refuses to open keys of one name.
class ShakyStore : public test::TForwardingStore {
public:
    using TForwardingStore::TForwardingStore;
    // When set, each key reports twice its real subkey count and lists its subkeys a second time.
    bool listTwice = false;
    // The last path component to refuse; empty refuses nothing.
    std::string refuse;

    RegResult OpenKey(RegKey parent, std::string_view subKey, uint32_t access,
                      RegKey& result) override {
        // When there is no backslash, rfind gives npos, npos + 1 wraps to 0, and the whole subKey
        // is the last component.
        std::string_view last = subKey.substr(subKey.rfind('\\') + 1);
        if (!refuse.empty() && last == refuse) return kErrorAccessDenied;
        return TForwardingStore::OpenKey(parent, subKey, access, result);
    }
    RegResult EnumKey(RegKey key, uint32_t index, std::string& name) override {
        TRegKeyInfo info;
        // The inner store is asked directly so the modulo uses the real count, not the doubled
        // one.
        Inner().QueryInfoKey(key, info);
        // With 3 real subkeys reported as 6, index 4 becomes 1 and lists the second subkey again.
        if (listTwice && info.NumSubKeys > 0) index %= info.NumSubKeys;
        return TForwardingStore::EnumKey(key, index, name);
    }
    RegResult QueryInfoKey(RegKey key, TRegKeyInfo& info) override {
        RegResult result = TForwardingStore::QueryInfoKey(key, info);
        if (listTwice) info.NumSubKeys *= 2;
        return result;
    }
};

TEST(CrawlerShakyStoreTest, PushesAPathListedTwiceOnceWhileItIsInTheSeenWindow) {
    auto memory = std::make_shared<MemoryRegistryStore>();
    char name[8];
    for (int i = 0; i < 150; ++i) {
        // %03d gives every name the same width, so alphabetical order matches numeric order, K000
        // to K149.
        std::snprintf(name, sizeof name, "K%03d", i);
        CreateKeyIn(*memory, std::string(kScratch) + "\\" + name);
    }
    auto shaky = std::make_shared<ShakyStore>(memory);
    shaky->listTwice = true;
    TRegCrawler crawler(0, shaky);
    Walk walk;
    walk.Attach(crawler);
    crawler.Crawl(kScratch);

    std::map<std::string, int> visits;
    for (const std::string& key : walk.RelativeKeys(kScratch))
        ++visits[key];
    // The window keeps the 100 alphabetically largest paths: the second listing of K050 to
    // K149 is caught, that of K001 to K049 (dropped from the window) is walked again. K000
    // was entered directly as the first subkey, so it never was in the window.
    for (int i = 0; i < 150; ++i) {
        std::snprintf(name, sizeof name, "K%03d", i);
        // K000 to K049 are visited twice and the rest once, as the comment above explains.
        EXPECT_EQ(visits[name], i < 50 ? 2 : 1) << name;
    }
}

TEST(CrawlerShakyStoreTest, KeysThatCannotBeOpenedArePassedOver) {
    auto memory = std::make_shared<MemoryRegistryStore>();
    for (const char* path : {"Denied\\Below", "Open\\Denied", "Open\\Fine", "Zed"})
        CreateKeyIn(*memory, std::string(kScratch) + "\\" + path);
    auto shaky = std::make_shared<ShakyStore>(memory);
    // Both Denied and Open\Denied end in the refused name; Below is never reached because its
    // parent cannot be opened.
    shaky->refuse = "Denied";
    TRegCrawler crawler(0, shaky);
    Walk walk;
    walk.Attach(crawler);
    EXPECT_EQ(crawler.Crawl(kScratch), TCrawlResult::Walked);
    // The refused first subkey leaves the walk at the root, which goes on with the stack;
    // each key is visited and finished once.
    EXPECT_EQ(walk.RelativeKeys(kScratch),
              (std::vector<std::string>{"", "Zed", "Open", "Open\\Fine"}));
    // Four keys, each finished once: the refused keys are neither reported nor finished.
    EXPECT_EQ(walk.done.size(), 4u);
    EXPECT_EQ(walk.finished, 1);
}

TEST(StringStackTest, PopsLastPushedFirstAndEmptyWhenEmpty) {
    // A negative number is accepted at construction, and the stack grows past 250 entries
    // regardless.
    TStringStack stack(-5);
    // Popping an empty stack gives an empty string rather than failing, both before any push and
    // after the last pop.
    EXPECT_EQ(stack.Pop(), "");
    for (int i = 0; i < 250; ++i)
        stack.Push(std::to_string(i));
    EXPECT_EQ(stack.Count(), 250);
    for (int i = 249; i >= 0; --i)
        EXPECT_EQ(stack.Pop(), std::to_string(i));
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.Pop(), "");
}

} // namespace
} // namespace tq
