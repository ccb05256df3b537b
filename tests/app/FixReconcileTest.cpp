// After a Fix the list is read back: rows at or below what the Fix changed whose item is gone
// leave it; rows whose item is still there, and rows elsewhere, stay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FixReconcile.h"
#include "registry/FastRegistry.h"
#include "support/MemoryRegistry.h"

namespace tq {
namespace {

TNewItem Row(const std::string& key, const std::string& entry, bool wholeKey = false) {
    TNewItem item;
    item.Key = item.DisplayKey = item.ExactKey = key;
    item.Entry = wholeKey ? "(whole key)" : entry;
    item.ExactEntry = wholeKey ? "" : entry;
    item.WholeKey = wholeKey;
    item.Problem = "p";
    return item;
}

TEST(FixReconcile, RowsWhoseItemWentWithAFixedKeyLeave) {
    test::TScopedMemoryRegistry registry("Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\Stay]\r\n"
                                         "\"Here\"=\"x\"\r\n"
                                         "\"@\"=\"a value really named @\"\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\StayToo]\r\n"
                                         "\"Here\"=\"x\"\r\n");
    const std::string fixed = "HKEY_CURRENT_USER\\Software\\Gone";
    TResultListModel model;
    model.AddFinding(Row(fixed + "\\Sub", "v"));                        // went with it
    model.AddFinding(Row(fixed + "\\Deeper\\Key", "", true));           // went with it
    model.AddFinding(Row("HKEY_CURRENT_USER\\Software\\Stay", "Here")); // still there
    model.AddFinding(Row("HKEY_CURRENT_USER\\Software\\Stay", "Gone")); // no such value
    model.AddFinding(Row("HKEY_CURRENT_USER\\Software\\Stay", "@"));    // still there
    model.AddFinding(Row("HKEY_CURRENT_USER\\Software\\GoneToo", "v")); // not read: a
                                                                        // neighbour
    model.FlushAll();

    std::vector<std::string> gone;
    for (const TListItemEx* item :
         ListedRowsNowGone(model, {fixed, "hkey_current_user\\software\\STAY"}))
        gone.push_back(item->Finding->ExactKey + " | " + item->Finding->ExactEntry);
    EXPECT_EQ(gone, (std::vector<std::string>{
                        fixed + "\\Sub | v",
                        fixed + "\\Deeper\\Key | ",
                        "HKEY_CURRENT_USER\\Software\\Stay | Gone",
                    }));
    EXPECT_TRUE(ListedRowsNowGone(model, {}).empty());
}

} // namespace
} // namespace tq
