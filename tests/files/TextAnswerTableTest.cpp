#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/TextAnswerTable.h"

namespace tq {
namespace {

// Texts past one chunk of answers and one block of text, a text longer than a block's
// quarter, an empty text, and hashes that collide: every answer is found again, exactly.
TEST(TextAnswerTable, FindsEveryAnswerItKept) {
    TTextAnswerTable<std::equal_to<>> table;
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i)
        texts.push_back("C:\\Folder " + std::to_string(i % 97) + "\\file" + std::to_string(i));
    texts.push_back(std::string(100000, 'x'));
    texts.push_back("");
    // Every tenth text takes its neighbour's hash.
    std::vector<uint64_t> hashes;
    for (size_t i = 0; i < texts.size(); ++i) {
        hashes.push_back(i % 10 == 1 ? hashes.back() : std::hash<std::string>{}(texts[i]));
        table.Add(texts[i], hashes[i], static_cast<uint32_t>(i));
    }
    ASSERT_EQ(table.Size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto* entry = table.Find(texts[i], hashes[i]);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->Answer, i);
        EXPECT_EQ(entry->Text(), texts[i]);
    }
    EXPECT_EQ(table.Find("C:\\Folder 1\\file20001", hashes[1]), nullptr);
}

} // namespace
} // namespace tq
