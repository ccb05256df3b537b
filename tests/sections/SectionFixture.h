#pragma once
// Shared frame of the dedicated section tests: a memory registry loaded from .reg text in
// which {T} stands for a real temporary folder (with its trailing backslash), and a run of
// one section reduced to the rows a reader checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/MemoryRegistry.h"
#include "support/ScannerRunner.h"
#include "support/TestText.h"

namespace tq::test {

class SectionTest : public ::testing::Test {
protected:
    // .reg text with its head and {T} replaced by the temporary folder.
    std::string RegText(std::string text) const {
        const std::string escaped = RegEscaped(folder_.Path());
        for (size_t at; (at = text.find("{T}")) != std::string::npos;)
            text.replace(at, 3, escaped);
        return "Windows Registry Editor Version 5.00\n\n" + text;
    }
    // Loads .reg text (head added) with {T} replaced by the temporary folder.
    void Load(const std::string& text) { registry_.Load(RegText(text)); }

    test::TScanRecord Run(std::int32_t section, bool keyDates = false) {
        TScanOptions options;
        options.Section = section;
        options.ReadKeyDates = keyDates;
        return RunWith(options);
    }
    test::TScanRecord Run(std::int32_t section, const TStringList& ignoreList,
                          bool reportIgnored = false) {
        TScanOptions options;
        options.Section = section;
        options.IgnoreList = &ignoreList;
        options.ReportIgnored = reportIgnored;
        return RunWith(options);
    }

    static const TCleanerLanguage& Texts() { return test::EnglishCleanerLanguage(); }
    static const std::string& Whole() { return Texts().KeyEntryText; }
    static std::vector<std::string> Sorted(std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The keys reported as whole keys (their listed contents left out), sorted.
    static std::vector<std::string> WholeKeys(const test::TScanRecord& record) {
        std::vector<std::string> keys;
        for (const TNewItem& item : record.Items)
            if (item.Entry == Whole()) keys.push_back(item.Key);
        return Sorted(keys);
    }
    // "Key | Problem" of every whole key reported under the prefix (contents and mirror
    // rows left out), sorted.
    static std::vector<std::string> WholeKeyProblems(const test::TScanRecord& record,
                                                     const std::string& prefix) {
        std::vector<std::string> keys;
        for (const TNewItem& item : record.Items)
            if (item.Entry == Whole() && item.Key.rfind(prefix, 0) == 0)
                keys.push_back(item.Key + " | " + item.Problem);
        return Sorted(keys);
    }
    // "Key | Entry | Data" of every row, the temporary folder shown as {T}, sorted.
    std::vector<std::string> Rows(const test::TScanRecord& record) const {
        std::vector<std::string> rows;
        for (const TNewItem& item : record.Items) {
            std::string row = item.Key + " | " + item.Entry + " | " + item.Data;
            for (size_t at; (at = row.find(folder_.Path())) != std::string::npos;)
                row.replace(at, folder_.Path().size(), "{T}");
            rows.push_back(row);
        }
        return Sorted(rows);
    }

    TempFolder folder_;
    test::TScopedMemoryRegistry registry_;

private:
    static test::TScanRecord RunWith(const TScanOptions& options) {
        test::TScanRecord record = test::RunScanner(options);
        EXPECT_FALSE(record.TimedOut);
        EXPECT_EQ(record.Finished, 1);
        return record;
    }
};

} // namespace tq::test
