#include "scan/sections/WholeHive.h"

#include "registry/FastRegistry.h"
#include "registry/RegCrawler.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"

namespace tq {

namespace {

// The key's own name with its trailing backslash: the part of the path after the last
// backslash that is not its final character; the whole path when there is none.
std::string OwnKeyName(const std::string& keyPath) {
    if (keyPath.size() < 2) return keyPath;
    size_t slash = keyPath.rfind('\\', keyPath.size() - 2);
    return slash == std::string::npos ? keyPath : keyPath.substr(slash + 1);
}

} // namespace

void CheckKeyName(TSectionContext& scanner, int32_t /*tag*/, const std::string& keyPath) {
    TAnalyzerResult result = scanner.CheckDataForMissingFiles(OwnKeyName(keyPath));
    if (result.Verdict == avMissing || result.Verdict == avExcused) {
        const std::string& whole = scanner.Language.KeyEntryText;
        scanner.ReportInvalidItem(keyPath, whole, whole, KeyDate(scanner.Options, keyPath),
                                  pcMissingFile, result.Detail, false);
    }
    scanner.StepProgress();
}

void CheckValueData(TSectionContext& scanner, int32_t /*tag*/, const std::string& keyPath,
                    const std::string& valueName, const std::string& data) {
    // Integer, binary and unknown values come without data: only their name is examined.
    // The analysis sees the default value as "@", as it always has; the report gets the
    // exact name ("" for the default value, "@" only for a value really named so).
    const std::string_view shownName = valueName.empty() ? DefaultValueName : valueName;
    std::string text;
    text.reserve(data.size() + 1 + shownName.size());
    text.append(data).append(1, '|').append(shownName);
    TAnalyzerResult result = scanner.CheckDataForMissingFiles(text);
    if (result.Verdict == avMissing || result.Verdict == avExcused)
        scanner.ReportInvalidItem(keyPath, valueName, data, KeyDate(scanner.Options, keyPath),
                                  pcMissingFile, result.Detail, false);
    ++scanner.ValuesCounted;
}

void ScanWholeKey(TSectionContext& scanner, const std::string& rootPath) {
    TRegCrawler crawler(0);
    crawler.SetOptions(/*readValues*/ true, /*readData*/ true, /*integerAsText*/ false,
                       /*skipBagsAndSystem*/ true, /*skipSystemNames*/ true,
                       scanner.Options.SkipSettingsKeys, scanner.Options.IdlePriority);
    TCrawlerOptions options = crawler.Options();
    options.ExactValueNames = true;
    crawler.SetOptions(options);
    crawler.OnKey = [&scanner](int32_t tag, const std::string& keyPath) {
        CheckKeyName(scanner, tag, keyPath);
    };
    crawler.OnValue = [&scanner](int32_t tag, const std::string& keyPath,
                                 const std::string& valueName, const std::string& data) {
        CheckValueData(scanner, tag, keyPath, valueName, data);
    };
    // The walk tests the scanner's stop flag at every key and value.
    crawler.StopFlag = &scanner.StopFlag();
    // An exception from a callback ends the walk; the scanner ends the section quietly.
    crawler.Crawl(rootPath);
}

} // namespace tq
