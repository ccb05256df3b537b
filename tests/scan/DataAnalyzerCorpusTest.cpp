// Several hundred real data texts of a fresh Wine prefix's registry, analysed against a copy
// of the files and folders that prefix has. A text whose file exists must never come out as
// naming a missing file; the texts that do name one are listed, each checked by hand.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DataAnalyzerTestSupport.h"
#include "files/DriveInfo.h"
#include "files/FileTestFolder.h"
#include "platform/DriveMap.h"
#include "scan/DataAnalyzer.h"

namespace tq {
namespace {

std::vector<std::string> ReadLines(const std::string& name) {
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/corpus/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Every file and folder of layout.txt below root/<drive letter>/.
void CreateLayout(const std::filesystem::path& root) {
    for (const std::string& line : ReadLines("layout.txt")) {
        ASSERT_GT(line.size(), 5u) << line;
        std::filesystem::path host = root / std::string(1, line[2]);
        for (size_t start = 5, end; start <= line.size(); start = end + 1) {
            end = line.find('\\', start);
            if (end == std::string::npos) end = line.size();
            if (end > start) host /= line.substr(start, end - start);
        }
        if (line[0] == 'D') {
            std::filesystem::create_directories(host);
        } else {
            std::filesystem::create_directories(host.parent_path());
            std::ofstream(host, std::ios::binary) << "x";
        }
    }
}

// The drive map lives in the process; put it back before the temporary folder, which is
// found through it, is removed.
struct DriveMapReset {
    ~DriveMapReset() { platform::ResetDriveMap(); }
};

TEST(DataAnalysisCorpus, NoExistingFileIsReportedMissing) {
    test::TempFolder folder;
    const std::filesystem::path root = test::HostPathOf(folder.Path());
    CreateLayout(root);
    DriveMapReset reset;
    platform::MapDrive('C', (root / "C").string(), platform::DriveType::Fixed);
    platform::MapDrive('Z', (root / "Z").string(), platform::DriveType::Fixed);
    if (GetDriveTypeOf("C:\\") != kDriveFixed) GTEST_SKIP() << "no drive map in this build";
    platform::SetWindowsFolder("C:\\windows");

    std::vector<std::unique_ptr<test::ScopedVariable>> variables;
    for (const std::string& line : ReadLines("environment.txt")) {
        const size_t eq = line.find('=');
        variables.push_back(
            std::make_unique<test::ScopedVariable>(line.substr(0, eq), line.substr(eq + 1)));
    }

    // No ignore list and no exclusions: nothing may hide a wrong "missing".
    TDataAnalyzer analyzer(TAnalysisHost{});
    const std::vector<std::string> texts = ReadLines("texts.txt");
    std::set<std::string> missing;
    int examined = 0;
    for (const std::string& text : texts) {
        const TAnalyzerResult r = analyzer.CheckDataForMissingFiles(text);
        if (r.Status == 0) ++examined;
        if (r.Verdict == 0) missing.insert(text + "\t" + r.Detail);
    }
    const std::vector<std::string> expected = ReadLines("missing.txt");
    EXPECT_EQ(missing, std::set<std::string>(expected.begin(), expected.end()));
    RecordProperty("texts", static_cast<int>(texts.size()));
    RecordProperty("examined", examined);
    RecordProperty("missing", static_cast<int>(missing.size()));
    std::cout << texts.size() << " texts, " << examined << " examined, " << missing.size()
              << " name a missing file\n";
}

}  // namespace
}  // namespace tq
