// Reading a restore back: the registry must hold every key and value of the backup's file.

#include <gtest/gtest.h>

#include <functional>

#include "BackupTestSupport.h"
#include "backup/RestoreCheck.h"
#include "support/RegFileExport.h"

namespace tq {
namespace {

// Checks RegistryHoldsEntries, which compares a registry store with a parsed backup file and names
// the first key or value the store lacks or holds otherwise, and ReadBackupEntries, which loads
// such a file. Both sides are built separately under kTop. Imported seeds each value as the editor
// would have imported it, and BackedUp seeds the unaltered values and sends them through export,
// encoding and parsing. The passing case therefore shows that the editor's changes to string data
// are tolerated.
const std::string kTop = "HKEY_CURRENT_USER\\Software\\T";

// The registry after the editor imported a backup of kTop: every value, string data without
// a terminating NUL given one by the editor.
std::shared_ptr<MemoryRegistryStore> Imported() {
    auto store = std::make_shared<MemoryRegistryStore>();
    std::vector<test::TSeedValue> values = test::EveryKindValues();
    for (const test::TSeedValue& v : test::UncleanStringValues())
        values.push_back(v);
    // AsRegeditImports turns each seed into what the editor stores; this is the only difference
    // from the seeding in BackedUp.
    test::SeedValues(store, kTop, test::AsRegeditImports(values));
    test::SeedValues(store, kTop + "\\Sub", {{"a", kRegDword, RegBytes{1, 0, 0, 0}}});
    return store;
}

// The backup's Entries.reg: the same tree as the registry held it before.
RegFileContent BackedUp() {
    auto store = std::make_shared<MemoryRegistryStore>();
    std::vector<test::TSeedValue> values = test::EveryKindValues();
    for (const test::TSeedValue& v : test::UncleanStringValues())
        values.push_back(v);
    test::SeedValues(store, kTop, values);
    test::SeedValues(store, kTop + "\\Sub", {{"a", kRegDword, RegBytes{1, 0, 0, 0}}});
    std::string text, error;
    EXPECT_TRUE(test::ExportRegText(*store, kTop, text, error)) << error;
    RegFileContent content;
    // Encoding before parsing sends the exported text through the same file form a backup holds on
    // disk.
    EXPECT_TRUE(ParseRegText(EncodeRegFileText(text), "Entries.reg", content, error)) << error;
    return content;
}

TEST(RestoreCheck, TheImportedTreeCountsAsRestored) {
    std::string error;
    EXPECT_TRUE(RegistryHoldsEntries(Imported(), BackedUp(), error)) << error;
    EXPECT_EQ(error, "");
}

TEST(RestoreCheck, WhatTheRegistryLacksOrHoldsOtherwiseIsNamed) {
    using TChange = std::function<void(TFastRegistry&)>;
    struct Case {
        TChange change;
        std::string why;
    } cases[] = {
        {[](TFastRegistry& reg) {
             // The expected message shows that the backed-up Dword differs from these four bytes.
             reg.PutValueExact("Dword", kRegDword, {1, 0, 0, 0});
         },
         "the value \"Dword\" of " + kTop + " was not restored"},
        {[](TFastRegistry& reg) {
             // The 19 characters keep the trailing NUL; the expected message shows that this data
             // stored as kRegSz does not count as the backed-up Expand value.
             reg.PutValueExact("Expand", kRegSz,
                               test::Wide(std::string("%SystemRoot%\\x.dll\0", 19)));
         },
         "the value \"Expand\" of " + kTop + " was not restored"},
        {[](TFastRegistry& reg) { reg.DeleteValue(""); },
         "the value @ of " + kTop + " was not restored"},
        {[](TFastRegistry& reg) { reg.DeleteKey("Sub"); },
         "the key " + kTop + "\\Sub is missing after the import"},
    };
    // Parsed once and only read, so every case compares against the same backup.
    const RegFileContent content = BackedUp();
    for (const Case& c : cases) {
        // A fresh store per case keeps one change from leaking into the next, so each expected
        // message has exactly one cause.
        auto store = Imported();
        TFastRegistry reg(store);
        ASSERT_TRUE(reg.OpenKey(kTop, false));
        c.change(reg);
        std::string error;
        EXPECT_FALSE(RegistryHoldsEntries(store, content, error));
        EXPECT_EQ(error, c.why);
    }
}

TEST(RestoreCheck, ADamagedOrMissingFileIsRefusedBeforeAnyImport) {
    test::TempFolder temp;
    const std::string damaged =
        temp.File("Entries.reg", EncodeRegFileText("Windows Registry Editor Version 5.00\r\n\r\n"
                                                   "[HKEY_CURRENT_USER\\Software\\T]\r\n"
                                                   "\"A\"=dword:zz\r\n"));
    RegFileContent content;
    std::string error;
    EXPECT_FALSE(ReadBackupEntries(damaged, content, error));
    // rfind at position 0 is a starts-with test, since the rest of the message carries the
    // parser's own detail.
    EXPECT_EQ(error.rfind("its registry data is damaged: ", 0), 0u) << error;
    // Gone.reg is never written, so this covers the unreadable-file branch, whose message carries
    // the full path.
    EXPECT_FALSE(ReadBackupEntries(temp / "Gone.reg", content, error));
    EXPECT_EQ(error, "its file " + (temp / "Gone.reg") + " cannot be read");
}

} // namespace
} // namespace tq
