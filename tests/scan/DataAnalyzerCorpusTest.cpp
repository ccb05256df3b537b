// Several hundred real data texts of a fresh Wine prefix's registry, analysed against a copy
// of the files and folders that prefix has. A text whose file exists must never come out as
// naming a missing file; the texts that do name one are listed, each checked by hand.

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "fixtures/corpus/Corpus.h"
#include "scan/DataAnalyzer.h"

namespace tq {
namespace {

TEST(DataAnalysisCorpus, NoExistingFileIsReportedMissing) {
    test::TempFolder folder;
    // Put back before the temporary folder, which is found through the drive map, goes.
    corpus::MappedPrefix prefix(test::HostPathOf(folder.Path()));
    if (!prefix.Mapped()) GTEST_SKIP() << "no drive map in this build";

    // No ignore list and no exclusions: nothing may hide a wrong "missing".
    TDataAnalyzer analyzer(TAnalysisHost{});
    const std::vector<std::string> texts = corpus::ReadLines("texts.txt");
    std::set<std::string> missing;
    int examined = 0;
    for (const std::string& text : texts) {
        const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(text);
        if (r.Status == 0) ++examined;
        if (r.Verdict == 0) missing.insert(text + "\t" + r.Detail);
    }
    const std::vector<std::string> expected = corpus::ReadLines("missing.txt");
    EXPECT_EQ(missing, std::set<std::string>(expected.begin(), expected.end()));
    std::cout << texts.size() << " texts, " << examined << " examined, " << missing.size()
              << " name a missing file\n";
}

} // namespace
} // namespace tq
