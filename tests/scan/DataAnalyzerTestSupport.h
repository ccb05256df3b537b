#pragma once
// Shared by the data analysis tests: environment variables, text templates and the scanner
// side of the analysis with counters.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/CachedFileVerificator.h"
#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "scan/DataAnalyzer.h"

namespace tq::test {

// Sets a process environment variable for the test's life and then restores it.
class ScopedVariable {
public:
    ScopedVariable(const std::string& name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name.c_str());
        restore_ = name + "=" + (old ? old : "");
        Put(name + "=" + value);
    }
    ~ScopedVariable() {
        Put(restore_);
        // "NAME=" removes the variable on Windows but leaves it set and empty elsewhere,
        // where a bare name removes it.
        if (restore_.back() == '=' && std::getenv(name_.c_str()) != nullptr)
            Put(restore_.substr(0, restore_.size() - 1));
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // putenv keeps the very text it is given, so every text lives to the end of the process.
    static void Put(std::string text) {
        static auto* kept = new std::deque<std::string>();
        kept->push_back(std::move(text));
        putenv(kept->back().data());
    }

    std::string name_;
    std::string restore_;
};

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The scanner side of the analysis, with counters for what the analysis asked.
struct TestHost {
    std::vector<std::string> ignoreList;   // lower case, as the ignore files are read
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
            .FileExists = [this](std::string_view p) { ++fileSystemCalls; return SafeFileExists(p); },
            .DirectoryExists =
                [this](std::string_view p) { ++fileSystemCalls; return SafeDirectoryExists(p); },
            .Exists =
                [this](std::string_view p) {
                    ++fileSystemCalls;
                    return TCachedFileVerificator::PlatformExists(p);
                },
        };
    }
};

}  // namespace tq::test
