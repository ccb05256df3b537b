#pragma once
// Shared by the data analysis tests: text templates and the scanner side of the analysis
// with counters.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "files/CachedFileVerificator.h"
#include "fixtures/corpus/Corpus.h"
#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "scan/DataAnalyzer.h"

namespace tq::test {

using corpus::ScopedVariable;

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The scanner side of the analysis, with counters for what the analysis asked.
struct TestHost {
    std::vector<std::string> ignoreList; // lower case, as the ignore files are read
    std::string removable;
    bool stop = false;
    bool throwOnIgnoreLookup = false;
    int ignoreLookups = 0;
    int fileSystemCalls = 0;

    TAnalysisHost Host() {
        return {
            .FindIgnoreMatch = [this](std::string_view text) -> std::string {
                ++ignoreLookups;
                if (throwOnIgnoreLookup) throw std::runtime_error("ignore list");
                const int index = FindListItemInText(&ignoreList, text, false);
                return index < 0 ? std::string() : NormalizeWordCase(ignoreList[index]);
            },
            // Stands in for the built-in rules: security products are never reported.
            .IsNotBuiltInExclusion = [](std::string_view key, std::string_view,
                                        std::string_view) { return TextPos("Firewall", key) == 0; },
            .RemovableDrives = [this]() -> std::string_view { return removable; },
            .StopRequested = [this] { return stop; },
        };
    }
    // The real file tests, counted.
    TAnalysisFileLayer Files() {
        return {
            .FileExists =
                [this](std::string_view p) {
                    ++fileSystemCalls;
                    return SafeFileExists(p);
                },
            .DirectoryExists =
                [this](std::string_view p) {
                    ++fileSystemCalls;
                    return SafeDirectoryExists(p);
                },
            .Exists =
                [this](std::string_view p) {
                    ++fileSystemCalls;
                    return TCachedFileVerificator::PlatformExists(p);
                },
            .Answers = nullptr, // counted here, so never answered from a shared memo
        };
    }
};

} // namespace tq::test
