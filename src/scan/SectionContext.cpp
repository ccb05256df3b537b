/*
 * Passes a section body's calls on to the scanner's reporter and data analyzer, and counts keys
 * before asking the owner for progress.
 */
#include "scan/SectionContext.h"

#include "scan/DataAnalyzer.h"
#include "scan/ScanReporter.h"

namespace tq {

// Options and Language refer to the reporter's own members, so a later SetLanguage on the reporter
// shows here; the reporter must outlive the context.
TSectionContext::TSectionContext(TScanReporter& reporter, TDataAnalyzer& analyzer,
                                 const std::atomic<bool>& stop, std::function<void()> onProgress)
    : Options(reporter.Options()), Language(reporter.Language()), reporter_(reporter),
      analyzer_(analyzer), stop_(stop), onProgress_(std::move(onProgress)) {}

void TSectionContext::StepProgress() {
    // The count is raised before the callback runs, so the progress report includes this key.
    ++KeysCounted;
    if (onProgress_) onProgress_();
}

void TSectionContext::ReportInvalidItem(std::string Key, std::string Entry, std::string Data,
                                        double Date, std::int32_t Code, const std::string& Detail,
                                        bool Nested, const std::string& Evidence) {
    reporter_.ReportInvalidItem(std::move(Key), std::move(Entry), std::move(Data), Date, Code,
                                Detail, Nested, Evidence);
}

std::string TSectionContext::FindIgnoreMatch(std::string_view text) const {
    return reporter_.FindIgnoreMatch(text);
}

TAnalyzerResult TSectionContext::CheckDataForMissingFiles(std::string_view text) {
    return analyzer_.CheckDataForMissingFiles(text);
}

void TSectionContext::SetUsersTwin(std::string path) {
    reporter_.SetUsersTwin(std::move(path));
}

// A shape test only, with no hex check: "{a-b-c-d-e}" (11 characters) passes, while "{12345678}"
// fails for lack of a dash.
bool LooksLikeGuid(std::string_view text) {
    return text.size() >= 10 && text.front() == '{' && text.back() == '}' &&
           text.find('-') != std::string_view::npos;
}

} // namespace tq
