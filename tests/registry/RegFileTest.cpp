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

// Imports one file's bytes into a new store; nothing may fail to load.
std::shared_ptr<RegistryStore> Imported(const std::string& bytes, RegFileContent& content) {
    auto store = NewStore();
    std::string error;
    EXPECT_TRUE(ParseRegText(bytes, "t.reg", content, error)) << error;
    EXPECT_TRUE(ApplyRegContent(*store, content, error)) << error;
    return store;
}

// The value names of a key, sorted.
std::set<std::string> NamesOf(const std::shared_ptr<RegistryStore>& store,
                              const std::string& rootedKey) {
    TFastRegistry reg(store);
    std::vector<std::string> names;
    if (reg.OpenKeyReadOnly(rootedKey)) reg.GetValueNames(names);
    return {names.begin(), names.end()};
}

// What the registry editor stores for each line form (Wine's conformance tests of regedit
// state it for Windows case by case).
TEST(RegFileTest, ImportsWhatRegeditImports) {
    struct Case {
        const char* title;
        std::string text; // the lines after [HKEY_CURRENT_USER\T], or a whole file
        std::uint32_t type;
        RegBytes data; // of the value "v"
    };
    const std::string head5 = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\T]\n";
    const std::string head4 = "REGEDIT4\n[HKEY_CURRENT_USER\\T]\n";
    const std::vector<Case> cases = {
        // Line ends, blanks and the head.
        {"LF line ends", head5 + "\"v\"=\"x\"\n", kRegSz, Wide("x\0", 2)},
        {"CR line ends",
         "Windows Registry Editor Version 5.00\r[HKEY_CURRENT_USER\\T]\r\"v\"=\"x\"", kRegSz,
         Wide("x\0", 2)},
        {"blanks before the head and the lines",
         " \t REGEDIT4\n\t [HKEY_CURRENT_USER\\T]\n  \"v\"  =  \"x\"  \n", kRegSz, Wide("x\0", 2)},
        {"blanks after dword:",
         head5 + "\t\"v\"\t=\tdword:\t00000008\t\n",
         kRegDword,
         {8, 0, 0, 0}},
        {"upper-case prefixes", head5 + "\"v\"=HEX:0A, 0b\n", kRegBinary, {10, 11}},
        {"empty binary", head5 + "\"v\"=hex:\n", kRegBinary, {}},
        // Comments: ; after data, and whole lines of ; or #.
        {"; comment after a string", head5 + "\"v\"=\"x\";\"w\"=\"y\"\n", kRegSz, Wide("x\0", 2)},
        {"; comment after a dword",
         head5 + "\"v\"=dword:1234;5678\n",
         kRegDword,
         {0x34, 0x12, 0, 0}},
        {"; comment after hex", head5 + "\"v\"=hex:01,02\t;c\n", kRegBinary, {1, 2}},
        {"comment lines", head5 + "\n  ; note\n#note\\\n\t\n\"v\"=\"x\"\n", kRegSz, Wide("x\0", 2)},
        {"quoted ; and #", head5 + "\"v\"=\"a ;b #c\"\n", kRegSz, Wide("a ;b #c\0", 8)},
        // Escapes: \\0 is a backslash and a 0.
        {"escapes", head5 + "\"v\"=\"a\\nb\\r\\\\0\\\"\"\n", kRegSz, Wide("a\nb\r\\0\"\0", 8)},
        // Continuations.
        {"continued hex", head5 + "\"v\"=hex:01,  \\\n  02,\\\n\t03\n", kRegBinary, {1, 2, 3}},
        {"continued after the colon", head5 + "\"v\"=hex:\\\n  01\n", kRegBinary, {1}},
        {"; comment after the backslash", head5 + "\"v\"=hex:01,\\ ;c\n  02\n", kRegBinary, {1, 2}},
        {"blank and ; lines inside",
         head5 + "\"v\"=hex:01,\\\n\n  ;c\n\t\n  02\n",
         kRegBinary,
         {1, 2}},
        {"a trailing comma ends the data", head5 + "\"v\"=hex:01,\n", kRegBinary, {1}},
        {"; comment after a comma ends it",
         head5 + "\"v\"=hex:01,\\\n 02,;c\n",
         kRegBinary,
         {1, 2}},
        {"backslash at the end of the file", head5 + "\"v\"=hex:01,\\", kRegBinary, {1}},
        {"blank lines, then the end", head5 + "\"v\"=hex:01,\\\n\n", kRegBinary, {1}},
        // Every value type.
        {"hex(100)", head5 + "\"v\"=hex(100):56,00\n", 0x100, {0x56, 0}},
        {"hex(ffffffff)", head5 + "\"v\"=hex(ffffffff):01\n", 0xFFFFFFFF, {1}},
        {"empty hex(4)", head5 + "\"v\"=hex(4):\n", kRegDword, {}},
        {"empty hex(1)", head5 + "\"v\"=hex(1):\n", kRegSz, {}},
        {"hex(0) keeps its bytes", head5 + "\"v\"=hex(0):61,00,62\n", kRegNone, {0x61, 0, 0x62}},
        // Text types in a 5.00 file: UTF-16LE; without a NUL at the end, an odd byte is dropped
        // and a NUL added.
        {"hex(1) is UTF-16 text", head5 + "\"v\"=hex(1):e4,00,00,00\n", kRegSz, Wide("ä\0", 3)},
        {"hex(1) of odd length", head5 + "\"v\"=hex(1):61,00,62\n", kRegSz, Wide("a\0", 2)},
        {"hex(1) with an odd byte after its NUL",
         head5 + "\"v\"=hex(1):61,00,00,00,7a\n",
         kRegSz,
         {0x61, 0, 0, 0, 0x7A}},
        {"hex(2) without its NUL", head5 + "\"v\"=hex(2):25,00,41,00\n", kRegExpandSz,
         Wide("%A\0", 3)},
        {"hex(2) with a lone surrogate",
         head5 + "\"v\"=hex(2):00,d8,00,00\n",
         kRegExpandSz,
         {0, 0xD8, 0, 0}},
        {"hex(7) without its end", head5 + "\"v\"=hex(7):61,00,00,00,62,00\n", kRegMultiSz,
         Wide("a\0b\0", 4)},
        {"hex(7) ending in one NUL", head5 + "\"v\"=hex(7):61,00,00,00\n", kRegMultiSz,
         Wide("a\0", 2)},
        // Text types in a REGEDIT4 file: 8-bit text, one NUL added when missing.
        {"REGEDIT4 hex(2)", head4 + "\"v\"=hex(2):25,41,25,e4,00\n", kRegExpandSz,
         Wide("%A%ä\0", 6)},
        {"REGEDIT4 hex(2) without its NUL", head4 + "\"v\"=hex(2):25,41,25,\\", kRegExpandSz,
         Wide("%A%\0", 4)},
        {"REGEDIT4 hex(7) without its end", head4 + "\"v\"=hex(7):4c,00,4d\n", kRegMultiSz,
         Wide("L\0M\0", 4)},
        // 8-bit text is read line by line: one stray byte spoils only its own line.
        {"8-bit text", head5 + "\"v\"=\"\xE4\"\n", kRegSz, Wide("ä\0", 3)},
        {"UTF-8 beside a stray byte", head5 + "\"w\"=\"\xE4\"\n\"v\"=\"M\xC3\xBCller\"\n", kRegSz,
         Wide("Müller\0", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RegFileContent content;
        auto store = Imported(c.text, content);
        EXPECT_TRUE(content.skipped.empty()) << content.skipped.front().reason;
        auto [type, data] = ValueOf(store, "HKEY_CURRENT_USER\\T", "v");
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }

    // A key name may hold "]" or blanks at its end; the root name any case; "name"=- deletes
    // a value, [-key] a key with its tree.
    RegFileContent content;
    auto store =
        Imported(head5 + "\"a\"=\"1\"\n\"b\"=\"2\"\n[HKEY_CURRENT_USER\\T\\x]y]  \n"
                         "[hkey_current_user\\T\\Blank ]\n[HKEY_CURRENT_USER\\T\\Gone\\Deep]\n"
                         "[-HKEY_CURRENT_USER\\T\\Gone]\n"
                         "[HKEY_CURRENT_USER\\T]\n\"a\"=-\n\"never\"=-\n",
                 content);
    EXPECT_TRUE(content.skipped.empty());
    EXPECT_TRUE(KeyExists(store, "HKEY_CURRENT_USER\\T\\x]y"));
    EXPECT_TRUE(KeyExists(store, "HKEY_CURRENT_USER\\T\\Blank "));
    EXPECT_FALSE(KeyExists(store, "HKEY_CURRENT_USER\\T\\Gone"));
    EXPECT_EQ(NamesOf(store, "HKEY_CURRENT_USER\\T"), std::set<std::string>{"b"});
}

// Lines the registry editor skips: each is recorded with its line number, and the lines
// around it are read as usual.
TEST(RegFileTest, SkipsWhatRegeditSkipsAndReadsOn) {
    struct Case {
        const char* title;
        std::string body; // from line 3, after the head and [HKEY_CURRENT_USER\T]
        std::vector<int> skippedLines;
        std::set<std::string> names; // in HKEY_CURRENT_USER\T besides "before" and "after"
    };
    const std::vector<Case> cases = {
        // Data lines the editor refuses.
        {"# after a string", "\"a\"=\"x\"#c\n", {3}, {}},
        {"# after a dword", "\"a\"=dword:1 #c\n", {3}, {}},
        {"# after hex", "\"a\"=hex:01  #c\n", {3}, {}},
        {"\\0 escape", "\"a\"=\"x\\0\"\n", {3}, {}},
        {"unknown escape", "\"a\"=\"C:\\Path\"\n", {3}, {}},
        {"no closing quote", "\"a\"=\"x\n", {3}, {}},
        {"two strings", "\"a\"=\"x\"\"y\"\n", {3}, {}},
        {"no =", "\"a\" \"x\"\n", {3}, {}},
        {"no data", "\"a\"=\n", {3}, {}},
        {"unknown data", "\"a\"=word:1\n", {3}, {}},
        {"dword of 9 digits", "\"a\"=dword:000000001\n", {3}, {}},
        {"dword with 0x", "\"a\"=dword:0x12\n", {3}, {}},
        {"dword in two parts", "\"a\"=dword:1234 5678\n", {3}, {}},
        {"empty dword", "\"a\"=dword:\n", {3}, {}},
        {"hex(N) of 9 digits", "\"a\"=hex(100000000):01\n", {3}, {}},
        {"hex(0x2)", "\"a\"=hex(0x2):01\n", {3}, {}},
        {"three-digit byte", "\"a\"=hex:100\n", {3}, {}},
        {"two commas", "\"a\"=hex:01,,02\n", {3}, {}},
        {"leading comma", "\"a\"=hex:,01\n", {3}, {}},
        {"backslash without a comma", "\"a\"=hex:01\\\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"backslash inside the bytes", "\"a\"=hex:01,\\02\n", {3}, {}},
        // Continuations the editor refuses take their bad line with them.
        {"continued with a comma", "\"a\"=hex:01,\\\n  ,02\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"lone backslash", "\"a\"=hex:01,\\\n\\\n  02\n", {3, 5}, {}},
        {"# line inside", "\"a\"=hex:01,\\\n#c\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"value line inside", "\"a\"=hex:01,\\\n\"b\"=\"y\"\n\"c\"=\"z\"\n", {3}, {"c"}},
        {"key line inside",
         "\"a\"=hex:01,\\\n[HKEY_CURRENT_USER\\T\\Sub]\n\"b\"=\"y\"\n",
         {3},
         {"b"}},
        {"bytes after the end of the data", "\"a\"=hex:01,\\\n 02,;c\n 03\n", {5}, {"a"}},
        {"# after a continuation", "\"a\"=hex:01,\\ #c\n  02\n", {3, 4}, {}},
        // Values without an open key, and the lines before the first key.
        {"garbage", "garbage\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"key line without ]", "[HKEY_CURRENT_USER\\T\\Sub\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"unknown root", "[HKEY_CURRENT_USERS\\T]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"blank after [", "[ HKEY_CURRENT_USER\\T]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"root deletion", "[-HKEY_CURRENT_USER]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"value after a deletion", "[-HKEY_CURRENT_USER\\T\\Gone]\n\"a\"=\"x\"\n", {4}, {}},
    };
    const std::string head = "Windows Registry Editor Version 5.00\r\n"
                             "[HKEY_CURRENT_USER\\T]\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Before and after the case: reading goes on around what is skipped.
        const std::string text = head + "\"before\"=\"1\"\r\n" + c.body +
                                 "[HKEY_CURRENT_USER\\T]\r\n\"after\"=\"2\"\r\n";
        RegFileContent content;
        auto store = Imported(text, content);
        std::vector<int> lines;
        for (const RegFileSkippedLine& skipped : content.skipped) {
            lines.push_back(skipped.line - 1); // numbered as in the body, from 3
            EXPECT_EQ(skipped.reason.rfind("expected ", 0), 0u) << skipped.reason;
        }
        EXPECT_EQ(lines, c.skippedLines);
        std::set<std::string> names = c.names;
        names.insert({"before", "after"});
        EXPECT_EQ(NamesOf(store, "HKEY_CURRENT_USER\\T"), names);
        EXPECT_FALSE(KeyExists(store, "HKEY_CURRENT_USER\\T\\Sub"));
    }
}

// A file that is no .reg file fails with its name, line 1 and the heads expected, and
// nothing of it is applied.
TEST(RegFileTest, RejectsFilesWithoutAHead) {
    const std::string body = "\r\n[HKEY_CURRENT_USER\\Software\\Applied]\r\n\"a\"=\"1\"\r\n";
    const std::vector<std::string> texts = {
        "",
        "REGEDIT5" + body,
        "regedit4" + body,
        "REGEDIT4 FOO" + body,
        "Windows Registry Editor Version 5" + body,
        "\r\nREGEDIT4" + body,
        std::string("\x7F"
                    "ELF\x02\x01\x01\0\0\0",
                    12) +
            body,
        "\xFF\xFE" + body, // UTF-16 of nothing like a head
    };
    test::TempFolder folder;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string file = folder.File("bad.reg", text);
        auto store = NewStore();
        std::string error;
        EXPECT_FALSE(ImportRegFile(*store, file, error));
        EXPECT_NE(error.find(file + ", line 1: expected the head"), std::string::npos) << error;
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
