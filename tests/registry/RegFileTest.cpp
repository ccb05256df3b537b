// The .reg reader and writer over the memory store.

#include <gtest/gtest.h>

#include <set>

#include "../support/TempFolder.h"
#include "RegistryTestSupport.h"
#include "platform/System.h"
#include "registry/RegFile.h"

namespace tq {
namespace {

using test::Bytes;
using test::Wide;

std::string FixturePath(const std::string& name) {
    return platform::FromHostPath(std::string(TQ_FIXTURES_DIR) + "/registry/" + name);
}

std::shared_ptr<RegistryStore> NewStore() {
    return std::make_shared<MemoryRegistryStore>();
}

// Type and data of one value, or type 0xFFFFFFFF when it does not exist.
std::pair<std::uint32_t, RegBytes> ValueOf(const std::shared_ptr<RegistryStore>& store,
                                           const std::string& rootedKey, const std::string& name) {
    TFastRegistry reg(store);
    std::uint32_t type = 0xFFFFFFFF;
    RegBytes data;
    if (reg.OpenKeyReadOnly(rootedKey)) reg.GetRawValue(name, type, data);
    return {type, data};
}

bool KeyExists(const std::shared_ptr<RegistryStore>& store, const std::string& rootedKey) {
    TFastRegistry reg(store);
    return reg.OpenKeyReadOnly(rootedKey);
}

TEST(RegFileTest, ReadsEveryEncodingAndKind) {
    struct Expected {
        const char* name;
        std::uint32_t type;
        RegBytes data;
    };
    const std::string sample = "HKEY_CURRENT_USER\\Software\\Sample";
    const std::vector<Expected> common = {
        {"", kRegSz, Wide("default\0", 8)},
        {"Quote \"and\" backslash \\", kRegSz, Wide("C:\\Program Files\\App\\app.exe\0", 29)},
        {"Count", kRegDword, {42, 0, 0, 0}},
        {"Blob", kRegBinary, {1, 2, 3, 4, 5}},
        {"Path", kRegExpandSz, Wide("%TEMP%\\x\0", 9)},
        {"List", kRegMultiSz, Wide("a\0b\0\0", 5)},
        {"Big", kRegQword, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"Nothing", kRegNone, {}},
        {"Käse", kRegSz, Wide("Müller\0", 8)},
    };
    const Expected unicodeOnly = {"键", kRegSz, Wide("ключ 😀\0", 14)};
    for (const char* file : {"sample-utf16.reg", "sample-utf8.reg", "sample-regedit4.reg"}) {
        SCOPED_TRACE(file);
        auto store = NewStore();
        {
            // [-key] lines delete what is there.
            TFastRegistry reg(store);
            ASSERT_TRUE(reg.OpenKey(sample + "\\Obsolete\\Deep", true));
        }
        std::string error;
        ASSERT_TRUE(ImportRegFile(*store, FixturePath(file), error)) << error;
        std::vector<Expected> expected = common;
        if (std::string(file) != "sample-regedit4.reg") expected.push_back(unicodeOnly);
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.name);
            auto [type, data] = ValueOf(store, sample, e.name);
            EXPECT_EQ(type, e.type);
            EXPECT_EQ(data, e.data);
        }
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKeyReadOnly(sample));
        std::vector<std::string> names;
        reg.GetValueNames(names);
        EXPECT_EQ(names.size(), expected.size());
        reg.GetKeyNames(names);
        EXPECT_EQ(names, std::vector<std::string>{"Sub Key"});
        EXPECT_EQ(ValueOf(store, sample + "\\Sub Key", "x").second, Wide("y\0", 2));
        EXPECT_EQ(ValueOf(store, "HKEY_CLASSES_ROOT\\.sample", "").second,
                  Wide("Sample.File\0", 12));
    }
}

TEST(RegFileTest, ReadsTheLooserForms) {
    struct Case {
        const char* title;
        std::string text;
        const char* name;
        std::uint32_t type;
        RegBytes data;
    };
    const std::string head = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\T]\n";
    const std::vector<Case> cases = {
        {"LF line ends", head + "\"v\"=\"x\"\n", "v", kRegSz, Wide("x\0", 2)},
        {"CR line ends",
         "Windows Registry Editor Version 5.00\r[HKEY_CURRENT_USER\\T]\r\"v\"=\"x\"", "v", kRegSz,
         Wide("x\0", 2)},
        {"blanks around =", head + "\"v\" = dword:1\n", "v", kRegDword, {1, 0, 0, 0}},
        {"upper-case prefixes", head + "\"v\"=HEX:0A, 0b\n", "v", kRegBinary, {10, 11}},
        {"empty binary", head + "\"v\"=hex:\n", "v", kRegBinary, {}},
        {"Wine's escapes", head + "\"v\"=\"a\\nb\\r\\0c\"\n", "v", kRegSz, Wide("a\nb\r\0c\0", 7)},
        {"hex(1) is UTF-16 text", head + "\"v\"=hex(1):e4,00,00,00\n", "v", kRegSz, Wide("ä\0", 3)},
        // The registry's bytes exactly, also where they are no clean text.
        {"hex(1) of odd length", head + "\"v\"=hex(1):61,00,62\n", "v", kRegSz, {0x61, 0, 0x62}},
        {"hex(2) with a lone surrogate",
         head + "\"v\"=hex(2):00,d8,00,00\n",
         "v",
         kRegExpandSz,
         {0, 0xD8, 0, 0}},
        {"hex(7) without its end",
         head + "\"v\"=hex(7):61,00,00,00,62,00\n",
         "v",
         kRegMultiSz,
         {0x61, 0, 0, 0, 0x62, 0}},
        {"REGEDIT4 hex(2) is 8-bit text",
         "REGEDIT4\n[HKEY_CURRENT_USER\\T]\n\"v\"=hex(2):25,41,25,e4,00\n", "v", kRegExpandSz,
         Wide("%A%ä\0", 6)},
        {"comment and blank lines", head + "\n  ; note\n\t\n\"v\"=\"x\"\n", "v", kRegSz,
         Wide("x\0", 2)},
        {"8-bit text", head + "\"v\"=\"\xE4\"\n", "v", kRegSz, Wide("ä\0", 3)},
        {"trailing comma", head + "\"v\"=hex:01,\\\n  02,\n", "v", kRegBinary, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto store = NewStore();
        RegFileContent content;
        std::string error;
        ASSERT_TRUE(ParseRegText(c.text, "t.reg", content, error)) << error;
        ASSERT_TRUE(ApplyRegContent(*store, content, error)) << error;
        auto [type, data] = ValueOf(store, "HKEY_CURRENT_USER\\T", c.name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }

    // A key name may hold "]"; "name"=- deletes a value.
    auto store = NewStore();
    RegFileContent content;
    std::string error;
    ASSERT_TRUE(ParseRegText(head + "\"a\"=\"1\"\n\"b\"=\"2\"\n[HKEY_CURRENT_USER\\T\\x]y]  \n"
                                    "[HKEY_CURRENT_USER\\T]\n\"a\"=-\n\"never\"=-\n",
                             "t.reg", content, error))
        << error;
    ASSERT_TRUE(ApplyRegContent(*store, content, error)) << error;
    EXPECT_TRUE(KeyExists(store, "HKEY_CURRENT_USER\\T\\x]y"));
    EXPECT_EQ(ValueOf(store, "HKEY_CURRENT_USER\\T", "a").first, 0xFFFFFFFFu);
    EXPECT_EQ(ValueOf(store, "HKEY_CURRENT_USER\\T", "b").second, Wide("2\0", 2));
}

TEST(RegFileTest, RejectsMalformedFilesAndAppliesNothing) {
    struct Case {
        std::string text;
        int line;
        const char* expected; // part of the message
    };
    const std::string head = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string good = head + "[HKEY_CURRENT_USER\\Software\\Applied]\r\n\"a\"=\"1\"\r\n";
    const std::vector<Case> cases = {
        {"", 1, "expected the head"},
        {"REGEDIT5\r\n[HKEY_CURRENT_USER\\X]\r\n", 1, "expected the head"},
        {"\r\n" + good, 1, "expected the head"},
        {good + "[HKEY_CURRENT_USER\\X\r\n", 5, "expected ] at the end"},
        {good + "[HKLM\\Software]\r\n", 5, "beginning with HKEY_CLASSES_ROOT"},
        {good + "[-HKEY_CURRENT_USER]\r\n", 5, "a root key cannot be deleted"},
        {head + "\"a\"=\"1\"\r\n", 3, "before the first value"},
        {good + "\"b\"=\"open\r\n", 5, "closing \""},
        {good + "\"c\"=\"C:\\Path\"\r\n", 5, "after a backslash"},
        {good + "\"d\"=dword:xyz\r\n", 5, "after dword:"},
        {good + "\"d\"=dword:123456789\r\n", 5, "after dword:"},
        {good + "\"e\"=hex:01,zz\r\n", 5, "hexadecimal bytes"},
        {good + "\"e\"=hex:123\r\n", 5, "hexadecimal bytes"},
        {good + "\"e\"=hex:01,,02\r\n", 5, "hexadecimal bytes"},
        {good + "\"e\"=hex:01,\\\r\n  02,\\\r\n  zz\r\n", 5, "hexadecimal bytes"},
        {good + "\"f\"=hex:01,\\\r\n", 5, "continuation line"},
        {good + "\"g\"=hex(x):00\r\n", 5, "hex(N):"},
        {good + "garbage\r\n", 5, "expected a [key] line"},
        {good + "\"h\" \"x\"\r\n", 5, "expected = after"},
        {good + "\"i\"=word:1\r\n", 5, "expected a quoted string"},
        {good + "\"j\"=\"x\" y\r\n", 5, "end of the line"},
        {good + "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\"k\"=\"v\"\r\n", 6, "cannot follow"},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = folder.File("bad.reg", c.text);
        auto store = NewStore();
        std::string error;
        EXPECT_FALSE(ImportRegFile(*store, file, error));
        EXPECT_NE(error.find(file + ", line " + std::to_string(c.line) + ": "), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(KeyExists(store, "HKEY_CURRENT_USER\\Software\\Applied"));
    }
    std::string error;
    auto store = NewStore();
    EXPECT_FALSE(ImportRegFile(*store, folder / "missing.reg", error));
    EXPECT_NE(error.find("missing.reg"), std::string::npos);
}

TEST(RegFileTest, ExportedTreesReadBackUnchanged) {
    auto store = NewStore();
    {
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\Software\\Export\\Ünïcødé\\ключ", true));
        reg.WriteString("键", "値 \"quoted\" \\ back");
        reg.WriteString("@", "default");
        reg.PutRawValue("inner NUL", kRegSz, Wide("a\0b\0", 4));
        reg.PutRawValue("lines", kRegSz, Wide("a\r\nb\0", 5));
        reg.WriteExpandString("exp", "%TEMP%\\ключ");
        reg.WriteMultiString("multi", "α\r\nβ\r\n");
        reg.PutRawValue("long", kRegBinary, RegBytes(300, 0x11));
        reg.PutRawValue("qword", kRegQword, {1, 2, 3, 4, 5, 6, 7, 8});
        reg.PutRawValue("none", kRegNone, {});
        reg.PutRawValue("dword", kRegDword, {0xFF, 0xFF, 0xFF, 0xFF});
        ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\Software\\Export\\Empty", true));
    }
    test::TempFolder folder;
    std::string file = folder / "export.reg";
    std::string error;
    ASSERT_TRUE(ExportRegFile(*store, "HKEY_CURRENT_USER\\Software\\Export", file, error)) << error;
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text = DecodeRegFileText(bytes);
    const std::string start =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Export]\r\n";
    EXPECT_EQ(text.substr(0, start.size()), start);

    auto copy = NewStore();
    ASSERT_TRUE(ImportRegFile(*copy, file, error)) << error;
    auto original = test::Snapshot(*store, kHKeyCurrentUser, "Software\\Export");
    EXPECT_EQ(original.size(), 4u);
    EXPECT_EQ(test::Snapshot(*copy, kHKeyCurrentUser, "Software\\Export"), original);

    EXPECT_FALSE(ExportRegText(*store, "HKEY_CURRENT_USER\\Software\\Missing", text, error));
    EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\Missing"), std::string::npos);
    EXPECT_FALSE(ExportRegText(*store, "HKCU\\Software\\Export", text, error));

    // A value name no .reg line can carry stops the export with a message naming its key,
    // instead of an escape the registry editor would not read back.
    {
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\Software\\Export\\Odd", true));
        reg.PutRawValue("two\nlines", kRegDword, {1, 0, 0, 0});
    }
    EXPECT_FALSE(ExportRegText(*store, "HKEY_CURRENT_USER\\Software\\Export", text, error));
    EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\Export\\Odd"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
    // Every key the export opened went back to the store, on success and on failure.
    EXPECT_EQ(std::static_pointer_cast<MemoryRegistryStore>(store)->OpenHandleCount(), 0u);
}

} // namespace
} // namespace tq
