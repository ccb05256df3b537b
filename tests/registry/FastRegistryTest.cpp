// TFastRegistry over every store of the build: the memory store everywhere and, in the
// Windows build, the real registry (Wine's, when the tests run under Wine). Each test works
// in a scratch key below HKEY_CURRENT_USER that is deleted before and after.

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "RegistryTestSupport.h"

namespace tq {
namespace {

using test::Bytes;
using test::kScratch;
using test::kScratchRooted;
using test::Wide;

// Parameterised fixture: every test below runs once for each store kind that
// test::AvailableStores() yields. All TFastRegistry instances in one test are built on the same
// store, so what one instance writes, another sees.
class FastRegistryTest : public ::testing::TestWithParam<test::StoreKind> {
protected:
    // The scratch key is removed before it is recreated, so a run that stopped before TearDown
    // cannot leave old keys or values behind. The ASSERT ends the test at once if the empty key
    // cannot be made.
    void SetUp() override {
        store = GetParam().make();
        test::RemoveScratch(store);
        // This instance is destroyed when SetUp returns, so it holds no handle while the test body
        // runs.
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.CreateKey(kScratch));
    }
    void TearDown() override {
        test::RemoveScratch(store);
        // Every handle TFastRegistry opened must have been closed again.
        if (auto* memory = dynamic_cast<MemoryRegistryStore*>(store.get())) {
            EXPECT_EQ(memory->OpenHandleCount(), 0u);
        }
    }

    // A new instance with the scratch key (or a key below it) open.
    std::unique_ptr<TFastRegistry> Scratch(const std::string& below = "") {
        // The caller owns the returned instance. It has to be destroyed before TearDown, which
        // happens when the test body ends, or its open key would show up in the handle count.
        auto reg = std::make_unique<TFastRegistry>(store);
        // With below = "A\\B" the path becomes kScratchRooted + "\\A\\B"; an empty below names the
        // scratch key itself. OpenKey is called with CanCreate, so every missing level is made,
        // which is how Scratch("Victim") creates Victim.
        std::string path = std::string(kScratchRooted) + (below.empty() ? "" : "\\" + below);
        // EXPECT rather than ASSERT because the helper returns a value. On failure the instance is
        // still returned and the path is added to the message.
        EXPECT_TRUE(reg->OpenKey(path, true)) << path;
        return reg;
    }

    // Made from the test parameter in SetUp and handed to every TFastRegistry and to the direct
    // store calls the tests make.
    std::shared_ptr<RegistryStore> store;
};

// ---- key paths -------------------------------------------------------------------------

struct OpenStep {
    // The path handed to one OpenKey call.
    std::string path;
    // Passed as CanCreate; it is false unless a case sets it.
    bool canCreate = false;
};

// One scenario. Its steps run in order on a single fresh instance, and only the last step's result
// is compared, together with the state the instance is left in.
struct PathCase {
    const char* title;
    std::vector<OpenStep> steps;
    bool lastResult;
    // The root expected after the last step. Cases that name no root, or name a text that is not a
    // root, expect kHKeyCurrentUser.
    RegKey root;
    // What CurrentPath reports, exactly. For example, the empty-path case expects S + "\\", with a
    // trailing backslash.
    std::string currentPath;
    // Whether a key handle is still open after the last step; compared against kNoKey below.
    bool keyOpen;
};

// Covers root names in any case, blanks around the root's backslash, relative and absolute paths,
// texts that are not roots, and which state a failed open keeps or drops. For example, after {S}
// then {"Missing"} the current key stays S, but after {S} then {"HKEY_USERS\\Missing"} the root
// becomes kHKeyUsers and no key is open.
TEST_P(FastRegistryTest, OpensEveryPathForm) {
    // A short alias so the table stays readable; every case builds its paths from it.
    const std::string S = kScratch;
    const std::vector<PathCase> cases = {
        {"rooted, root name in any case",
         {{"hkey_current_user\\" + S}},
         true,
         kHKeyCurrentUser,
         S,
         true},
        {"blanks around the root's backslash",
         {{"HKEY_USERS \\ .DEFAULT"}},
         true,
         kHKeyUsers,
         ".DEFAULT",
         true},
        {"a root name alone opens the root",
         {{"HKEY_LOCAL_MACHINE"}},
         true,
         kHKeyLocalMachine,
         "",
         true},
        {"relative below the root", {{S}}, true, kHKeyCurrentUser, S, true},
        {"relative below the current key",
         {{S}, {"A"}, {"B"}},
         true,
         kHKeyCurrentUser,
         S + "\\A\\B",
         true},
        {"absolute ignores the current key",
         {{S + "\\A\\B"}, {"\\" + S + "\\A"}},
         true,
         kHKeyCurrentUser,
         S + "\\A",
         true},
        {"empty path reopens the current key", {{S}, {""}}, true, kHKeyCurrentUser, S + "\\", true},
        {"abbreviation is not a root", {{"HKLM\\Software"}}, false, kHKeyCurrentUser, "", false},
        {"performance data is not a root",
         {{"HKEY_PERFORMANCE_DATA\\Counters"}},
         false,
         kHKeyCurrentUser,
         "",
         false},
        {"failed relative open keeps the key",
         {{S}, {"Missing"}},
         false,
         kHKeyCurrentUser,
         S,
         true},
        {"failed rooted open switches the root",
         {{S}, {"HKEY_USERS\\Missing"}},
         false,
         kHKeyUsers,
         "",
         false},
        {"rooted open resolves below the root",
         {{S + "\\A"}, {"HKEY_CURRENT_USER\\B"}},
         false,
         kHKeyCurrentUser,
         "",
         false},
        {"creating opens the new key",
         {{"HKEY_CURRENT_USER\\" + S + "\\New\\Deeper", true}},
         true,
         kHKeyCurrentUser,
         S + "\\New\\Deeper",
         true},
    };
    {
        // S\A\B is created once before the cases run, because several cases open it. The block
        // closes this instance's handle before any case starts.
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.CreateKey(S + "\\A\\B"));
    }
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh instance per case, so no root, key or access mode carries over from the previous
        // case.
        TFastRegistry reg(store);
        // Every case has at least one step, so this initial false is always overwritten.
        bool result = false;
        for (const OpenStep& step : c.steps)
            result = reg.OpenKey(step.path, step.canCreate);
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(reg.RootKey(), c.root);
        EXPECT_EQ(reg.CurrentKey() != kNoKey, c.keyOpen);
        EXPECT_EQ(reg.CurrentPath(), c.currentPath);
        // When a key is open, FullPath is the root name, a backslash, then CurrentPath. For
        // HKEY_LOCAL_MACHINE alone this gives the root name plus "\\", since the current path is
        // empty. When no key is open, FullPath is empty.
        EXPECT_EQ(reg.FullPath(), c.keyOpen ? reg.RootKeyName(c.root) + "\\" + c.currentPath : "");
    }
}

// CreateKey resolves paths the way OpenKey does: relative to the current key, or from the root
// when the path starts with a backslash. It leaves the current key, its path and FullPath
// unchanged.
TEST_P(FastRegistryTest, CreatesKeysWithoutChangingTheCurrentKey) {
    auto reg = Scratch();
    // Captured before any CreateKey call, so the comparison afterwards shows that nothing moved.
    const std::string fullPath = reg->FullPath();
    EXPECT_TRUE(reg->CreateKey("X\\Y"));
    EXPECT_TRUE(reg->CreateKey("X\\Y")); // existing: still true
    // The leading backslash resolves from the root, so Z ends up beside X directly under the
    // scratch key, not inside it.
    EXPECT_TRUE(reg->CreateKey(std::string("\\") + kScratch + "\\Z"));
    EXPECT_EQ(reg->FullPath(), fullPath);
    EXPECT_EQ(reg->CurrentPath(), kScratch);

    EXPECT_TRUE(reg->KeyExists("X\\Y"));
    EXPECT_TRUE(reg->KeyExists(std::string("\\") + kScratch + "\\Z"));
    EXPECT_FALSE(reg->KeyExists("Nope"));
    EXPECT_FALSE(reg->KeyExists("\\X")); // absolute: below the root

    {
        // GetKey gives an owner of a separate handle, not the current one. The inner scope
        // releases it before TearDown counts handles, and the owner tests true only when the key
        // was found.
        TRegKeyOwner key = reg->GetKey("X");
        EXPECT_TRUE(key);
        EXPECT_NE(key.Get(), reg->CurrentKey());
        EXPECT_FALSE(reg->GetKey("Nope"));
    }

    // An empty path with CanCreate opens the base key; nothing new appears.
    EXPECT_TRUE(reg->OpenKey("", true));
    // Only X and Z sit directly under the scratch key, since Y lies inside X; the names come back
    // sorted.
    std::vector<std::string> names;
    reg->GetKeyNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"X", "Z"}));
}

// A value written through one rooted path must be readable through a different root name that
// shows the same key. Each key is deleted again through the root it was read from.
TEST_P(FastRegistryTest, LinkedRootsShowTheirTargets) {
    struct Link {
        const char* written; // rooted path the value is written under
        const char* seen;    // the same key through the other root
    };
    // The written path on the left, and the path through another root that is expected to show it
    // on the right.
    const std::vector<Link> links = {
        {"HKEY_CURRENT_USER\\Software\\TavenquistTest\\Registry\\Link",
         "HKEY_USERS\\S-1-5-21-0-0-0-1000\\Software\\TavenquistTest\\Registry\\Link"},
        {"HKEY_LOCAL_MACHINE\\Software\\Classes\\TavenquistTest.Registry",
         "HKEY_CLASSES_ROOT\\TavenquistTest.Registry"},
        {"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware "
         "Profiles\\Current\\TavenquistTest",
         "HKEY_CURRENT_CONFIG\\TavenquistTest"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.written);
        {
            // The writing instance is closed at the end of this block, before a second instance
            // reads the value.
            TFastRegistry reg(store);
            ASSERT_TRUE(reg.OpenKey(link.written, true));
            reg.WriteString("Seen", "yes");
        }
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKeyReadOnly(link.seen));
        EXPECT_EQ(reg.ReadString("Seen"), "yes");
        // The key is closed, so the DeleteKey path below is resolved from the root that SetRootKey
        // sets.
        reg.CloseKey();
        std::string seen = link.seen;
        // The text before the first backslash is turned into a root by RootKeyFromText. The text
        // after it, used on the next two lines, is the path below that root; for
        // "HKEY_CLASSES_ROOT\\TavenquistTest.Registry" that is "TavenquistTest.Registry".
        reg.SetRootKey(RootKeyFromText(seen.substr(0, seen.find('\\'))));
        EXPECT_TRUE(reg.DeleteKey(seen.substr(seen.find('\\') + 1)));
        // Looked up through the same root, so this shows the delete took effect there.
        EXPECT_FALSE(reg.KeyExists(seen.substr(seen.find('\\') + 1)));
    }
}

// ---- reading ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::uint32_t type;
    RegBytes data;
    // The size GetDataSize reports, in bytes. For example, Wide("text\0", 5) is five UTF-16 units,
    // which is 10 bytes.
    int size;
    // The kind GetDataType reports. QWORD, NONE and big-endian DWORD all report dkUnknown.
    TRegDataKind kind;
    std::string asString;    // ReadString
    std::string asValueText; // ReadValueAsText
    bool strictThrows;       // ReadStringStrict (otherwise it equals asString)
};

// ReadString stops at the first NUL, so "abc\0def\0" reads as "abc" while the size stays 16. A
// multi-string comes back as one text with CRLF in place of every NUL: a\0b\0\0 becomes
// "a\r\nb\r\n\r\n". ReadString gives nothing for a DWORD, but ReadValueAsText shows it as signed
// decimal, so four 0xFF bytes give "-1". An odd trailing byte is dropped from the text and still
// counted in the size.
TEST_P(FastRegistryTest, ReadsValuesAsText) {
    const std::vector<ReadCase> cases = {
        // Sizes are the registry's own (UTF-16LE bytes); the text is UTF-8.
        {"sz", kRegSz, Wide("text\0", 5), 10, dkString, "text", "text", false},
        {"sz with inner NUL", kRegSz, Wide("abc\0def\0", 8), 16, dkString, "abc", "abc", false},
        {"sz without NUL", kRegSz, Wide("xyz", 3), 6, dkString, "xyz", "xyz", false},
        {"empty sz", kRegSz, {}, 0, dkString, "", "", false},
        {"expand sz", kRegExpandSz, Wide("%SystemRoot%\\x\0", 16), 32, dkExpandString,
         "%SystemRoot%\\x", "%SystemRoot%\\x", false},
        {"multi sz", kRegMultiSz, Wide("a\0b\0\0", 5), 10, dkMultiString, "a\r\nb\r\n\r\n",
         "a\r\nb\r\n\r\n", true},
        // Not clean UTF-16: the text is what can be made of it, the size stays the bytes'.
        {"sz of odd length", kRegSz, {'o', 0, 'k', 0, '!'}, 5, dkString, "ok", "ok", false},
        {"sz with a lone surrogate",
         kRegSz,
         {'a', 0, 0x00, 0xD8, 0, 0},
         6,
         dkString,
         "a\xEF\xBF\xBD",
         "a\xEF\xBF\xBD",
         false},
        {"non-ASCII sz", kRegSz, Wide("\xC3\xA4\xE9\x94\xAE\0", 6), 6, dkString,
         "\xC3\xA4\xE9\x94\xAE", "\xC3\xA4\xE9\x94\xAE", false},
        {"dword", kRegDword, {5, 0, 0, 0}, 4, dkInteger, "", "5", true},
        {"dword all ones", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, 4, dkInteger, "", "-1", true},
        {"binary", kRegBinary, {1, 2}, 2, dkBinary, "", "", true},
        {"qword", kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}, 8, dkUnknown, "", "", true},
        {"none", kRegNone, {7}, 1, dkUnknown, "", "", true},
        {"big endian dword", kRegDwordBigEndian, {0, 0, 0, 1}, 4, dkUnknown, "", "", true},
    };
    // Every value is written before any is read, so each read happens with all the other values
    // present in the same key.
    auto reg = Scratch();
    for (const ReadCase& c : cases)
        ASSERT_TRUE(reg->PutRawValue(c.name, c.type, c.data)) << c.name;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(reg->ValueExists(c.name));
        EXPECT_EQ(reg->GetDataSize(c.name), c.size);
        EXPECT_EQ(reg->GetDataType(c.name), c.kind);
        EXPECT_EQ(reg->ReadString(c.name), c.asString);
        EXPECT_EQ(reg->ReadValueAsText(c.name), c.asValueText);
        if (c.strictThrows)
            EXPECT_THROW(reg->ReadStringStrict(c.name), ERegistryException);
        else
            EXPECT_EQ(reg->ReadStringStrict(c.name), c.asString);
    }
    // A missing value.
    EXPECT_FALSE(reg->ValueExists("missing"));
    // A missing value is not an error for these reads: size -1, kind dkUnknown, empty text. Even
    // ReadStringStrict returns an empty text here instead of throwing.
    EXPECT_EQ(reg->GetDataSize("missing"), -1);
    EXPECT_EQ(reg->GetDataType("missing"), dkUnknown);
    EXPECT_EQ(reg->ReadString("missing"), "");
    EXPECT_EQ(reg->ReadStringStrict("missing"), "");
    // Filled with non-zero fields first, so the checks below show that a failed GetDataInfo resets
    // them to dkNone and 0.
    TRegDataInfo info{dkBinary, 99};
    EXPECT_FALSE(reg->GetDataInfo("missing", info));
    EXPECT_EQ(info.DataKind, dkNone);
    EXPECT_EQ(info.DataSize, 0u);
}

TEST_P(FastRegistryTest, TypedReadsRaiseForTheWrongKind) {
    auto reg = Scratch();
    // The bytes are little-endian, so 78 56 34 12 reads back as 0x12345678.
    reg->PutRawValue("count", kRegDword, {0x78, 0x56, 0x34, 0x12});
    reg->WriteString("text", "5");
    reg->WriteString("@", "default");
    reg->PutRawValue("blob", kRegBinary, {1, 2, 3, 4});
    reg->WriteMultiString("list", "a\r\n");

    EXPECT_EQ(reg->ReadInteger("count"), 0x12345678);
    // Each entry pairs a read that must throw with the exact what() text it must throw.
    struct Raise {
        std::function<void()> read;
        const char* message;
    };
    // Eight bytes, reused by every binary read below; large enough for every value in this test.
    std::uint8_t buffer[8] = {};
    // Unlike ReadString, ReadInteger throws for a missing value. ReadBinaryData throws for a
    // string value, and for a 4-byte value given only a 3-byte buffer, instead of cutting the data
    // short.
    const std::vector<Raise> raises = {
        {[&] { reg->ReadInteger("text"); }, "Invalid data type for 'text'"},
        {[&] { reg->ReadInteger("@"); }, "Invalid data type for '@'"},
        {[&] { reg->ReadInteger("missing"); }, "Invalid data type for 'missing'"},
        {[&] { reg->ReadStringStrict("count"); }, "Invalid data type for 'count'"},
        {[&] { reg->ReadBinaryData("text", buffer, sizeof buffer); },
         "Invalid data type for 'text'"},
        {[&] { reg->ReadBinaryData("blob", buffer, 3); }, "Invalid data type for 'blob'"},
    };
    for (const Raise& r : raises) {
        try {
            r.read();
            // Reached only when the read returns normally. An exception of any other type is not
            // caught here and fails the test.
            ADD_FAILURE() << "no exception, expected " << r.message;
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
    // The four bytes fit in the eight-byte buffer; the return value is the number of bytes copied.
    EXPECT_EQ(reg->ReadBinaryData("blob", buffer, sizeof buffer), 4);
    EXPECT_EQ(std::memcmp(buffer, "\x01\x02\x03\x04", 4), 0);
    EXPECT_EQ(reg->ReadBinaryData("list", buffer, sizeof buffer), 6); // multi-strings pass,
    EXPECT_EQ(std::memcmp(buffer, "a\0\0\0\0\0", 6), 0);              // as the registry's bytes
    // A missing value gives 0 from ReadBinaryData without an exception.
    EXPECT_EQ(reg->ReadBinaryData("missing", buffer, sizeof buffer), 0);

    // GetData: a buffer too small reads nothing and leaves the kind alone.
    TRegDataKind kind = dkNone;
    // The value is 4 bytes, so a 3-byte limit copies nothing and returns 0 without touching kind.
    // With a limit of 4 it copies all four bytes and sets dkBinary.
    EXPECT_EQ(reg->GetData("blob", buffer, kind, 3), 0);
    EXPECT_EQ(kind, dkNone);
    EXPECT_EQ(reg->GetData("blob", buffer, kind, 4), 4);
    EXPECT_EQ(kind, dkBinary);
}

// Checks how ReadMultiString splits the raw data into items. A double NUL yields a trailing empty
// item, a single NUL does not, and data with no NUL at all is a single item. A stray odd byte is
// dropped, and a value that is not a multi-string gives an empty list rather than an exception.
TEST_P(FastRegistryTest, ReadsMultiStringItems) {
    struct Case {
        const char* name;
        std::uint32_t type;
        RegBytes data;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases = {
        {"double NUL", kRegMultiSz, Wide("a\0b\0\0", 5), {"a", "b", ""}},
        {"single NUL", kRegMultiSz, Wide("a\0b\0", 4), {"a", "b"}},
        {"no NUL", kRegMultiSz, Wide("ab", 2), {"ab"}},
        {"empty", kRegMultiSz, {}, {}},
        {"odd length", kRegMultiSz, {'a', 0, 0, 0, 'b'}, {"a"}},
        {"not a multi-string", kRegSz, Wide("a\0", 2), {}},
    };
    auto reg = Scratch();
    // All cases share one key, and each is read back right after it is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg->PutRawValue(c.name, c.type, c.data);
        EXPECT_EQ(reg->ReadMultiString(c.name), c.items);
    }
    EXPECT_EQ(reg->ReadMultiString("missing"), std::vector<std::string>{});
}

// ---- writing ---------------------------------------------------------------------------

TEST_P(FastRegistryTest, WritesTypedValues) {
    // Each case performs one write through TFastRegistry, then checks the stored name, type and
    // bytes directly through the store.
    struct Case {
        const char* title;
        std::function<void(TFastRegistry&)> write;
        const char* name; // as stored
        std::uint32_t type;
        RegBytes data;
    };
    // Captured by reference, so it must live as long as the cases that use it.
    const std::uint32_t seven = 7;
    // An empty string is stored as a single NUL, which is 2 bytes. WriteMultiString turns every
    // CRLF into a NUL and ends the value with a double NUL: "a\r\nb\r\n" becomes a\0b\0\0, while
    // "a\r\nb" becomes a\0b\0. WriteString stores "@" under the empty default name, but
    // WriteMultiString keeps "@" as written.
    const std::vector<Case> cases = {
        {"string", [](TFastRegistry& r) { r.WriteString("s", "abc"); }, "s", kRegSz,
         Wide("abc\0", 4)},
        {"empty string", [](TFastRegistry& r) { r.WriteString("e", ""); }, "e", kRegSz,
         Wide("\0", 1)},
        {"expand string", [](TFastRegistry& r) { r.WriteExpandString("x", "%TEMP%"); }, "x",
         kRegExpandSz, Wide("%TEMP%\0", 7)},
        {"multi with final break", [](TFastRegistry& r) { r.WriteMultiString("m1", "a\r\nb\r\n"); },
         "m1", kRegMultiSz, Wide("a\0b\0\0", 5)},
        {"multi without final break", [](TFastRegistry& r) { r.WriteMultiString("m2", "a\r\nb"); },
         "m2", kRegMultiSz, Wide("a\0b\0", 4)},
        {"integer",
         [&](TFastRegistry& r) { r.PutData("i", &seven, dkInteger, 4); },
         "i",
         kRegDword,
         {7, 0, 0, 0}},
        {"none kind",
         [](TFastRegistry& r) { r.PutData("n", "z", dkNone, 1); },
         "n",
         kRegNone,
         {'z'}},
        {"default value", [](TFastRegistry& r) { r.WriteString("@", "d"); }, "", kRegSz,
         Wide("d\0", 2)},
        {"multi takes @ literally", [](TFastRegistry& r) { r.WriteMultiString("@", "q"); }, "@",
         kRegMultiSz, Wide("q\0", 2)},
    };
    auto reg = Scratch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.write(*reg);
        // Bypasses TFastRegistry's own reads by querying the store with the current key's handle,
        // so the name checked is exactly the one that was stored.
        RegKey key = reg->CurrentKey();
        std::uint32_t type = 0;
        RegBytes data;
        // ASSERT stops the case if the value is missing, before the type and bytes are compared.
        ASSERT_EQ(store->QueryValue(key, c.name, &type, nullptr, &data), kErrorSuccess);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
}

// PutRawValue and GetRawValue keep the type and bytes exactly as given. This includes types that
// TFastRegistry does not classify, a private type number, and a DWORD only two bytes long.
TEST_P(FastRegistryTest, KeepsRawValuesOfEveryType) {
    struct Case {
        const char* name;
        std::uint32_t type;
        RegBytes data;
    };
    const std::vector<Case> cases = {
        {"qword", kRegQword, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"none empty", kRegNone, {}},
        {"none bytes", kRegNone, {0, 0xFF, 0x80}},
        {"big endian", kRegDwordBigEndian, {0, 0, 1, 2}},
        {"odd dword", kRegDword, {1, 2}},
        {"resource list", kRegResourceList, {9, 9, 9}},
        {"private type", 0x4242, {0xAB}},
        {"@", kRegBinary, {0x42}}, // "@" is the default value here too
    };
    auto reg = Scratch();
    for (const Case& c : cases)
        ASSERT_TRUE(reg->PutRawValue(c.name, c.type, c.data)) << c.name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t type = 0;
        // Filled with 0xEE first, so a read that appends instead of replacing would fail; for
        // example, "none empty" must come back with no bytes at all.
        RegBytes data{0xEE};
        ASSERT_TRUE(reg->GetRawValue(c.name, type, data));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
    std::uint32_t type = 0;
    RegBytes data;
    EXPECT_FALSE(reg->GetRawValue("missing", type, data));
    EXPECT_TRUE(reg->GetRawValue("", type, data)); // the "@" case landed on the default
}

TEST_P(FastRegistryTest, MapsTheAtNameToTheDefaultValue) {
    auto reg = Scratch();
    // Through WriteString, "@" names the default value, so this is what ValueExists, ReadString
    // and ReadValueAsText find under both "@" and "".
    reg->WriteString("@", "default");
    EXPECT_TRUE(reg->ValueExists("@"));
    EXPECT_TRUE(reg->ValueExists(""));
    EXPECT_EQ(reg->ReadString(""), "default");
    EXPECT_EQ(reg->ReadValueAsText("@"), "default");
    std::vector<std::string> names;
    reg->GetValueNames(names);
    // The default value is listed under the empty name, not as "@".
    EXPECT_EQ(names, std::vector<std::string>{""});

    // A value literally named "@" exists beside it; DeleteValue takes the name literally.
    reg->WriteMultiString("@", "literal");
    // Read through ReadMultiString, "@" reaches the value literally named "@", while
    // ReadString("@") still reaches the default value, as shown below.
    EXPECT_EQ(reg->ReadMultiString("@"), std::vector<std::string>{"literal"});
    EXPECT_TRUE(reg->DeleteValue("@"));
    // The literal value was deleted by the line above, so a second delete finds nothing and
    // returns false.
    EXPECT_FALSE(reg->DeleteValue("@"));
    EXPECT_EQ(reg->ReadString("@"), "default");
    // Removes the default value. After that, "@" names nothing, because the literal value is
    // already gone.
    EXPECT_TRUE(reg->DeleteValue(""));
    EXPECT_FALSE(reg->ValueExists("@"));
}

// ---- keys ------------------------------------------------------------------------------

TEST_P(FastRegistryTest, DeletesWholeTrees) {
    auto reg = Scratch();
    // A deep tree, a shallower sibling inside it, and a separate Keep branch that has to survive
    // the delete.
    for (const char* path : {"Tree\\A\\B\\C", "Tree\\A\\B2", "Tree\\Z", "Keep\\Inner"})
        ASSERT_TRUE(reg->CreateKey(path));
    {
        // Puts a value in the deepest key, so DeleteKey has to remove keys that still hold values.
        // The block closes this handle before the delete runs.
        auto inner = Scratch("Tree\\A\\B\\C");
        inner->WriteString("v", "x");
    }
    // Removes Tree together with all of its subkeys; Keep stays.
    EXPECT_TRUE(reg->DeleteKey("Tree"));
    EXPECT_FALSE(reg->KeyExists("Tree"));
    EXPECT_TRUE(reg->KeyExists("Keep\\Inner"));
    // The tree is already gone, so a second delete returns false, just like deleting a key that
    // never existed.
    EXPECT_FALSE(reg->DeleteKey("Tree")); // gone
    EXPECT_FALSE(reg->DeleteKey("Missing"));

    // Absolute form, and the current key still works afterwards.
    EXPECT_TRUE(reg->DeleteKey(std::string("\\") + kScratch + "\\Keep"));
    // The Keep key was deleted by an absolute path, and the instance's own current key is still
    // usable afterwards.
    reg->WriteString("after", "ok");
    EXPECT_EQ(reg->ReadString("after"), "ok");

    // An empty path would name the base key itself (a whole root without a key open):
    // refused, nothing deleted.
    ASSERT_TRUE(reg->CreateKey("Stay"));
    // Both "" and "\\" would name the base key itself, so both are refused and Stay survives.
    EXPECT_FALSE(reg->DeleteKey(""));
    EXPECT_FALSE(reg->DeleteKey("\\"));
    EXPECT_TRUE(reg->KeyExists("Stay"));
    // This instance has no key open, so "" would name the whole root.
    TFastRegistry noKey(store);
    EXPECT_FALSE(noKey.DeleteKey(""));
    // KeyExists works without an open key, resolving the path from the root.
    EXPECT_TRUE(noKey.KeyExists(kScratch));
}

TEST_P(FastRegistryTest, ReadOnlyOpenMakesLaterOpensReadOnly) {
    {
        // The value is written through a full-access instance, which is closed at the end of the
        // block.
        auto reg = Scratch();
        reg->WriteString("v", "before");
    }
    TFastRegistry reg(store);
    // A new instance starts with full access.
    EXPECT_EQ(reg.Access(), kKeyAllAccess);
    EXPECT_FALSE(reg.OpenKeyReadOnly(std::string(kScratchRooted) + "\\Missing"));
    EXPECT_EQ(reg.Access(), kKeyAllAccess); // only a successful open switches
    ASSERT_TRUE(reg.OpenKeyReadOnly(kScratchRooted));
    EXPECT_EQ(reg.Access(), kKeyRead);
    // A write under read-only access does not throw; the stored value simply stays "before".
    reg.WriteString("v", "written");
    EXPECT_EQ(reg.ReadString("v"), "before");

    // A plain OpenKey after a read-only open stays read-only, and DeleteValue fails under it.
    ASSERT_TRUE(reg.OpenKey(kScratchRooted, false));
    EXPECT_EQ(reg.Access(), kKeyRead);
    reg.WriteString("v", "written");
    EXPECT_EQ(reg.ReadString("v"), "before");
    EXPECT_FALSE(reg.DeleteValue("v"));

    {
        // GetKey("") opens a fresh handle on the current key with the instance's read-only access,
        // so the store itself refuses a write through it.
        TRegKeyOwner key = reg.GetKey("");
        ASSERT_TRUE(key);
        EXPECT_EQ(store->SetValue(key.Get(), "v", kRegSz, "x", 2), kErrorAccessDenied);
    }

    // CreateKey always asks for full access (below the root here: the current key's
    // handle is read-only).
    EXPECT_TRUE(reg.CreateKey(std::string("\\") + kScratch + "\\Created"));
    // The key made by CreateKey can be seen through the read-only instance.
    EXPECT_TRUE(reg.KeyExists(std::string("\\") + kScratch + "\\Created"));
}

TEST_P(FastRegistryTest, ReportsKeyInformation) {
    auto reg = Scratch();
    // The subkey names are 3, 12 and 6 UTF-16 units long, so MaxSubKeyLen is 12.
    for (const char* path : {"Sub", "LongerSubkey", "ключ😀"})
        ASSERT_TRUE(reg->CreateKey(path));
    // "value name" is 10 characters long and bin holds 10 bytes, which give MaxValueLen and
    // MaxDataLen; dw adds only 4 bytes.
    reg->PutRawValue("bin", kRegBinary, RegBytes(10, 0));
    reg->PutRawValue("dw", kRegDword, {1, 0, 0, 0});
    reg->PutRawValue("value name", kRegNone, {});
    TRegKeyInfo info;
    ASSERT_TRUE(reg->GetKeyInfo(info));
    EXPECT_EQ(info.NumSubKeys, 3u);
    EXPECT_EQ(info.MaxSubKeyLen, 12u); // "LongerSubkey"; "ключ😀" is 6 UTF-16 units
    EXPECT_EQ(info.NumValues, 3u);
    EXPECT_EQ(info.MaxValueLen, 10u);
    EXPECT_EQ(info.MaxDataLen, 10u);
    EXPECT_GT(info.LastWriteTime, 132223104000000000ull); // after 2020-01-01
    EXPECT_TRUE(reg->HasSubKeys());

    auto leaf = Scratch("Sub");
    // Sub has no children, so HasSubKeys is false for an instance opened on it.
    EXPECT_FALSE(leaf->HasSubKeys());
    // Opening a child through another instance leaves the parent's figures unchanged.
    ASSERT_TRUE(reg->GetKeyInfo(info));
    EXPECT_EQ(info.MaxSubKeyLen, 12u);

    TFastRegistry closed(store);
    // Set to 99 first, so the check below shows that a failed GetKeyInfo zeroes the fields.
    info.NumSubKeys = 99;
    EXPECT_FALSE(closed.GetKeyInfo(info));
    EXPECT_EQ(info.NumSubKeys, 0u);
    EXPECT_FALSE(closed.HasSubKeys());
}

TEST_P(FastRegistryTest, ListsNames) {
    auto reg = Scratch();
    // Starts with a stale entry; both listings replace the vector's contents instead of appending.
    std::vector<std::string> names{"stale"};
    reg->GetKeyNames(names);
    EXPECT_TRUE(names.empty());
    reg->GetValueNames(names);
    EXPECT_TRUE(names.empty());

    for (const char* path : {"b", "A", "C", "a1"})
        ASSERT_TRUE(reg->CreateKey(path));
    reg->GetKeyNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a1", "b", "C"})); // sorted ignoring case

    // The default value, written through "@", is listed under the empty name.
    reg->WriteString("@", "d");
    reg->GetValueNames(names);
    EXPECT_EQ(names, std::vector<std::string>{""}); // the default value as the empty name
    reg->WriteString("Zed", "1");
    reg->WriteString("alpha", "2");
    reg->GetValueNames(names);
    // Wine lists values sorted, Windows in creation order: compare as a set.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"", "Zed", "alpha"}));

    // An instance with no key open lists no names and clears the vector.
    TFastRegistry closed(store);
    closed.GetKeyNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_P(FastRegistryTest, NamesIgnoreAsciiCase) {
    auto reg = Scratch();
    ASSERT_TRUE(reg->CreateKey("MixedCase"));
    reg->WriteString("Name", "first");
    // NAME writes over the value first created as Name. Only its data changes; the stored spelling
    // stays as first written.
    reg->WriteString("NAME", "second");
    std::vector<std::string> names;
    reg->GetValueNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"Name"}); // the first spelling stays
    EXPECT_EQ(reg->ReadString("name"), "second");
    EXPECT_TRUE(reg->KeyExists("MIXEDCASE"));
    TFastRegistry other(store);
    EXPECT_TRUE(
        other.OpenKey("HKEY_CURRENT_USER\\SOFTWARE\\tavenquisttest\\REGISTRY\\mixedcase", false));
    // FullPath gives back the spelling handed to OpenKey, not the stored one.
    EXPECT_EQ(other.FullPath(), "HKEY_CURRENT_USER\\SOFTWARE\\tavenquisttest\\REGISTRY\\mixedcase");
}

// Every letter has its two cases, not only those of ASCII; a letter without a one-letter
// capital (ß) or one whose capital is an ASCII letter elsewhere (ı) stays apart.
TEST_P(FastRegistryTest, NamesIgnoreTheCaseOfEveryLetter) {
    // Scratch creates this key with a mixed-case, non-ASCII name; a lookup with other casing below
    // finds it.
    auto reg = Scratch("ÄrgerЖук");
    reg->WriteString("Müller", "first");
    reg->WriteString("MÜLLER", "second");
    // Straße and STRASSE stay two separate values, and so do ı and I.
    reg->WriteString("Straße", "eszett");
    reg->WriteString("STRASSE", "double s");
    reg->WriteString("ı", "dotless");
    reg->WriteString("I", "capital");
    std::vector<std::string> names;
    reg->GetValueNames(names);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"Müller", "Straße", "STRASSE", "ı", "I"}));
    // The lookup is case-insensitive, so it finds the value whose data "second" last overwrote.
    EXPECT_EQ(reg->ReadString("mÜLLER"), "second");
    // "i" matches the ASCII capital "I", not the dotless "ı".
    EXPECT_EQ(reg->ReadString("i"), "capital");
    TFastRegistry other(store);
    EXPECT_TRUE(other.OpenKeyReadOnly(std::string(kScratchRooted) + "\\äRGERжУК"));
    EXPECT_TRUE(other.ValueExists("MÜller"));
    ASSERT_TRUE(other.OpenKeyReadOnly(std::string(kScratchRooted)));
    other.GetKeyNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"ÄrgerЖук"});
    // Creating the key again with different casing finds the existing key, so the list still shows
    // one entry in the first spelling.
    EXPECT_TRUE(Scratch()->CreateKey("äRGERжук"));
    other.GetKeyNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"ÄrgerЖук"});
}

TEST_P(FastRegistryTest, KeyDeletedUnderAnOpenInstanceFailsQuietly) {
    // The victim instance keeps its handle open on Victim while a second instance deletes the key.
    auto victim = Scratch("Victim");
    victim->WriteString("v", "x");
    {
        auto reg = Scratch();
        // The deleting instance is closed at the end of the block, and the victim's handle is left
        // behind.
        ASSERT_TRUE(reg->DeleteKey("Victim"));
    }
    EXPECT_FALSE(victim->ValueExists("v"));
    EXPECT_EQ(victim->ReadString("v"), "");
    EXPECT_EQ(victim->GetDataSize("v"), -1);
    // Writing under a deleted key does not throw, but nothing appears.
    victim->WriteString("w", "y");
    EXPECT_FALSE(victim->ValueExists("w"));
    std::vector<std::string> names{"stale"};
    victim->GetValueNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(victim->CreateKey("Child"));
    // CloseKey still releases the dead handle, so the count checked in TearDown can reach zero.
    victim->CloseKey();
    EXPECT_EQ(victim->CurrentKey(), kNoKey);
}

TEST_P(FastRegistryTest, KeepsNonAsciiNamesAndData) {
    const std::string key = "Ünïcødé\\ключ\\键";
    const std::string text = "Ünïcødé ключ 键 😀";
    {
        // The block closes the writer before a separate read-only instance reads everything back.
        auto reg = Scratch(key);
        reg->WriteString("键", text);
        reg->WriteExpandString("ключ", "%TEMP%\\ключ");
        reg->WriteMultiString("Ünïcødé", "α\r\nβ\r\n");
    }
    TFastRegistry reg(store);
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string(kScratchRooted) + "\\" + key));
    EXPECT_EQ(reg.FullPath(), std::string(kScratchRooted) + "\\" + key);
    EXPECT_EQ(reg.ReadString("键"), text);
    // The UTF-16 bytes of the text, plus 2 for the terminating NUL that WriteString stores.
    EXPECT_EQ(reg.GetDataSize("键"), static_cast<int>(test::Wide(text).size() + 2));
    EXPECT_EQ(reg.ReadString("ключ"), "%TEMP%\\ключ");
    // The final CRLF in the written text produces the trailing empty item.
    EXPECT_EQ(reg.ReadMultiString("Ünïcødé"), (std::vector<std::string>{"α", "β", ""}));
    std::vector<std::string> names;
    reg.GetValueNames(names);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
              (std::set<std::string>{"键", "ключ", "Ünïcødé"}));
    // Opening the middle key lists only its single child.
    ASSERT_TRUE(reg.OpenKeyReadOnly(std::string(kScratchRooted) + "\\Ünïcødé"));
    reg.GetKeyNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"ключ"});
}

// Names that differ only in blanks, and the default value beside values named " " and "@",
// are different keys and values; the exact forms reach each of them and nothing else.
TEST_P(FastRegistryTest, NamesThatDifferOnlyInBlanksStayApart) {
    {
        // Three keys whose names differ only by a leading or trailing blank, each holding a
        // different DWORD: 1, 2 and 3.
        auto plain = Scratch("Vendorx");
        ASSERT_TRUE(plain->PutRawValue("which", kRegDword, {1, 0, 0, 0}));
        auto blank = Scratch("Vendorx ");
        ASSERT_TRUE(blank->PutRawValue("which", kRegDword, {2, 0, 0, 0}));
        auto lead = Scratch(" Vendorx");
        ASSERT_TRUE(lead->PutRawValue("which", kRegDword, {3, 0, 0, 0}));
    }
    const std::string top = kScratchRooted;
    struct Case {
        std::string path;
        std::uint8_t which;
    };
    // The fourth form ends in a backslash, yet it still reaches the key with the trailing blank,
    // which holds 2.
    for (const Case& c : {Case{top + "\\Vendorx", 1}, Case{top + "\\Vendorx ", 2},
                          Case{top + "\\ Vendorx", 3}, Case{top + "\\Vendorx \\", 2}}) {
        SCOPED_TRACE("[" + c.path + "]");
        TFastRegistry reg(store);
        // A rooted open loses only the blanks right after the root's backslash.
        ASSERT_TRUE(reg.OpenKeyReadOnly(c.path));
        EXPECT_EQ(reg.ReadValueAsText("which"), std::to_string(c.which));
        // OpenExactKey must reach the same key for each of these forms.
        ASSERT_TRUE(reg.OpenExactKey(c.path, true));
        EXPECT_EQ(reg.ReadValueAsText("which"), std::to_string(c.which));
    }
    TFastRegistry reg(store);
    EXPECT_FALSE(reg.OpenExactKey("HKLM\\Software", true)); // no root name, nothing opened
    EXPECT_EQ(reg.CurrentKey(), kNoKey);

    auto values = Scratch("Values");
    // The empty default name sits beside " " and "@", and "Name" beside forms with a trailing or a
    // leading blank. Each data block includes its terminating NUL.
    const std::vector<std::pair<std::string, RegBytes>> named = {
        {"", Wide("default\0", 8)},   {" ", Wide("blank\0", 6)},     {"@", Wide("at\0", 3)},
        {"Name", Wide("plain\0", 6)}, {"Name ", Wide("stale\0", 6)}, {" Name", Wide("lead\0", 5)}};
    for (const auto& [name, data] : named)
        ASSERT_TRUE(values->PutValueExact(name, kRegSz, data)) << "[" << name << "]";
    for (const auto& [name, data] : named) {
        std::uint32_t type = 0;
        RegBytes read;
        ASSERT_TRUE(values->GetValueExact(name, type, read)) << "[" << name << "]";
        EXPECT_EQ(read, data) << "[" << name << "]";
        // ReadStringExact must give the data without its final 2-byte NUL, converted to UTF-8.
        EXPECT_EQ(values->ReadStringExact(name),
                  RegStringToUtf8(std::span(data).first(data.size() - 2)))
            << "[" << name << "]";
    }
    std::vector<std::string> names;
    values->GetValueNames(names);
    // All six names are listed, so the store merged none of them.
    EXPECT_EQ(names.size(), named.size());
    // The row forms keep their old meaning: "@" is the default value.
    EXPECT_EQ(values->ReadString("@"), "default");
    // Only the name with the trailing blank is removed; plain "Name" is still found afterwards.
    ASSERT_TRUE(values->DeleteValue("Name "));
    std::uint32_t type = 0;
    RegBytes read;
    EXPECT_FALSE(values->GetValueExact("Name ", type, read));
    EXPECT_TRUE(values->GetValueExact("Name", type, read));
}

// StoreKindName gives each instantiation its name, so results can be told apart by store kind.
INSTANTIATE_TEST_SUITE_P(Stores, FastRegistryTest, ::testing::ValuesIn(test::AvailableStores()),
                         test::StoreKindName);

} // namespace
} // namespace tq
