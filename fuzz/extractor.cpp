// Registry text from anywhere through the file name extraction and the data analysis.
// Existence is faked by a hash of the path (ignoring ASCII case, as the file system does),
// so a run is deterministic and never touches the disk. Each input is split at line feeds
// into several texts that one analyzer sees in turn, so the caches take part.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "scan/DataAnalyzer.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"

namespace {

uint32_t PathHash(std::string_view path) {
    uint32_t h = 2166136261u;
    for (char c : path)
        h = (h ^ tq::FoldAscii(static_cast<unsigned char>(c))) * 16777619u;
    return h;
}

bool FakeFile(std::string_view p) {
    return tq::IsValidFilePath(p, false) && PathHash(p) % 4 == 0;
}
bool FakeFolder(std::string_view p) {
    return tq::IsValidFilePath(p, false) && PathHash(p) % 5 == 1;
}
bool FakeEntry(std::string_view p) {
    return PathHash(p) % 3 == 0;
}

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void FuzzText(tq::TDataAnalyzer& analyzer, std::string_view text) {
    for (const std::string& name : tq::ExtractFileNames(text))
        Check(text.find(name) != std::string_view::npos && name.size() >= 3 && name[1] == ':');
    for (const std::string& candidate : tq::ExtractPathCandidates(text))
        Check(tq::IsValidFilePath(candidate, true) &&
              text.find(candidate) != std::string_view::npos);
    (void)tq::ExtractFileReference(text, FakeFile);

    const tq::TAnalyzerResult r = analyzer.CheckDataForMissingFiles(text);
    Check(r.Verdict >= 0 && r.Verdict <= 2 && r.Status <= 1);
    if (r.Verdict != 2) Check(r.Status == 0 && !r.Detail.empty());
    if (r.Verdict == 1) Check(!r.Match.empty());
    // A text seen again is answered the same.
    Check(analyzer.CheckDataForMissingFiles(text) == r);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TQ_FUZZ_DIR", "C:\\Fuzz Dir", 1);
    setenv("SystemRoot", "C:\\Windows", 1);
    setenv("ProgramFiles", "C:\\Program Files", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    tq::TDataAnalyzer analyzer(
        {
            .FindIgnoreMatch = [](std::string_view t) -> std::string {
                return tq::FindIgnoreAsciiCase(t, "nero") != std::string_view::npos ? "Nero" : "";
            },
            .IsNotBuiltInExclusion =
                [](std::string_view k, std::string_view, std::string_view) {
                    return tq::FindIgnoreAsciiCase(k, "firewall") == std::string_view::npos;
                },
            .RemovableDrives = []() -> std::string_view { return "dq"; },
            .StopRequested = [] { return false; },
        },
        {.FileExists = FakeFile, .DirectoryExists = FakeFolder, .Exists = FakeEntry});
    size_t start = 0;
    for (int texts = 0; start <= input.size() && texts < 16; ++texts) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        FuzzText(analyzer, input.substr(start, end - start));
        start = end + 1;
    }
    return 0;
}
