// The .reg reader and writer over the memory store.

#include <gtest/gtest.h>

#include <set>

#include "../support/TempFolder.h"
#include "RegFileCases.h"
#include "RegistryTestSupport.h"
#include "platform/System.h"
#include "registry/RegFile.h"
#include "support/RegFileExport.h"

namespace tq {
namespace {

using test::Bytes;
using test::ValueOf;
using test::Wide;

std::string FixturePath(const std::string& name) {
    return platform::FromHostPath(std::string(TQ_FIXTURES_DIR) + "/registry/" + name);
}

std::shared_ptr<RegistryStore> NewStore() {
    return std::make_shared<MemoryRegistryStore>();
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
    for (const test::RegImportCase& c : test::RegImportCases()) {
        SCOPED_TRACE(c.title);
        RegFileContent content;
        auto store = Imported(c.text, content);
        EXPECT_TRUE(content.skipped.empty()) << content.skipped.front().reason;
        auto [type, data] = ValueOf(store, "HKEY_CURRENT_USER\\T", "v");
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }

    // A key name may hold "]" or blanks at its end, and loses backslashes there; the root
    // name any case; "name"=- deletes a value, [-key] a key with its tree.
    RegFileContent content;
    auto store = Imported(test::RegKeysAndDeletionsText(), content);
    EXPECT_TRUE(content.skipped.empty());
    EXPECT_TRUE(KeyExists(store, "HKEY_CURRENT_USER\\T\\x]y"));
    EXPECT_TRUE(KeyExists(store, "HKEY_CURRENT_USER\\T\\Blank "));
    EXPECT_FALSE(KeyExists(store, "HKEY_CURRENT_USER\\T\\Gone"));
    EXPECT_EQ(NamesOf(store, "HKEY_CURRENT_USER\\T"), std::set<std::string>{"b"});
    EXPECT_EQ(NamesOf(store, "HKEY_CURRENT_USER\\T\\Trail"), std::set<std::string>{"t"});
    TFastRegistry reg(store);
    std::vector<std::string> subkeys;
    ASSERT_TRUE(reg.OpenKeyReadOnly("HKEY_CURRENT_USER\\T"));
    reg.GetKeyNames(subkeys);
    EXPECT_EQ(std::set<std::string>(subkeys.begin(), subkeys.end()),
              (std::set<std::string>{"x]y", "Blank ", "Trail"}));
}

// Lines the registry editor skips: each is recorded with its line number, and the lines
// around it are read as usual.
TEST(RegFileTest, SkipsWhatRegeditSkipsAndReadsOn) {
    for (const test::RegSkipCase& c : test::RegSkipCases()) {
        SCOPED_TRACE(c.title);
        const std::string text = test::RegSkipCaseText(c);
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
        "\r\nREGEDIT4" + body, // regedit too wants the head on the first line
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
    ASSERT_TRUE(test::ExportRegFile(*store, "HKEY_CURRENT_USER\\Software\\Export", file, error))
        << error;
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

    EXPECT_FALSE(test::ExportRegText(*store, "HKEY_CURRENT_USER\\Software\\Missing", text, error));
    EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\Missing"), std::string::npos);
    EXPECT_FALSE(test::ExportRegText(*store, "HKCU\\Software\\Export", text, error));

    // A value name no .reg line can carry stops the export with a message naming its key,
    // instead of an escape the registry editor would not read back.
    {
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey("HKEY_CURRENT_USER\\Software\\Export\\Odd", true));
        reg.PutRawValue("two\nlines", kRegDword, {1, 0, 0, 0});
    }
    EXPECT_FALSE(test::ExportRegText(*store, "HKEY_CURRENT_USER\\Software\\Export", text, error));
    EXPECT_NE(error.find("HKEY_CURRENT_USER\\Software\\Export\\Odd"), std::string::npos) << error;
    EXPECT_TRUE(text.empty());
    // Every key the export opened went back to the store, on success and on failure.
    EXPECT_EQ(std::static_pointer_cast<MemoryRegistryStore>(store)->OpenHandleCount(), 0u);
}

} // namespace
} // namespace tq
