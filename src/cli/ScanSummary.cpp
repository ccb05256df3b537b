/*
 * Builds the JSON object behind --summary json. Add counts each row in a total, in a map keyed by
 * section and in a map keyed by problem code. Json later turns those counts, the scan's totals and
 * the error messages into one object. Each error is cut to kErrorMaxBytes, and errors are added in
 * order while the object stays within kSummaryMaxBytes. From the first error that does not fit,
 * that error and every later one are only counted.
 */
#include "cli/ScanSummary.h"

#include <iterator>

#include "cli/RowFormat.h"

namespace tq::cli {

namespace {

// A message in the errors list is cut here, so that one long path cannot crowd out the rest.
constexpr size_t kErrorMaxBytes = 300;

// Writes a map as a JSON object, in the map's ascending key order, each key turned to text by
// name. An empty map gives "{}". The size check leaves out the comma before the first pair.
template <typename Name>
std::string CountsObject(const std::map<int32_t, uint64_t>& counts, Name name) {
    std::string out = "{";
    for (const auto& [key, count] : counts) {
        if (out.size() > 1) out += ',';
        out += JsonString(name(key)) + ':' + std::to_string(count);
    }
    return out + '}';
}

// The first bytes of text, not ending inside a UTF-8 sequence.
std::string CutText(const std::string& text, size_t most) {
    // The ellipsis is added after the cut, so a cut message takes up to most + 3 bytes.
    if (text.size() <= most) return text;
    size_t end = most;
    // Steps back while the first dropped byte is a UTF-8 continuation byte (10xxxxxx). Example: a
    // two-byte character at bytes 299 and 300 with most 300 gives end 299, so the whole character
    // is dropped.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

} // namespace

std::string ProblemCodeName(int32_t code) {
    static const char* const kNames[] = {"uninstall",  "missingFile",    "appPath",
                                         "fileType",   "font",           "com",
                                         "helpFile",   "startMenuOrder", "application",
                                         "sharedTool", "softwareKey",    "installerFolder"};
    // Codes are taken to run consecutively from pcUninstall in kNames' order. Any code outside the
    // twelve names, below or above, comes back as its number in text.
    const int32_t index = code - pcUninstall;
    if (index >= 0 && index < static_cast<int32_t>(std::size(kNames))) return kNames[index];
    return std::to_string(code);
}

void TScanSummary::Add(const TNewItem& item) {
    ++rows_;
    ++sections_[item.Section];
    ++problems_[item.ProblemCode];
}

std::string TScanSummary::Json(const TScanTotals& totals,
                               const std::vector<std::string>& errors) const {
    std::string head =
        "{\"rows\":" + std::to_string(rows_) + ",\"sections\":" +
        CountsObject(sections_,
                     [](int32_t section) {
                         return section < 0 ? std::string("root") : std::to_string(section);
                     }) +
        ",\"problems\":" + CountsObject(problems_, ProblemCodeName) +
        ",\"elapsedMs\":" + std::to_string(totals.ElapsedMs) +
        ",\"complete\":" + (totals.Stopped ? "false" : "true");
    std::string list;
    size_t leftOut = 0;
    // Room for the closing text, with a count of the errors left out.
    const size_t tail = std::string(",\"errors\":[],\"errorsLeftOut\":00000}").size();
    for (const std::string& error : errors) {
        const std::string item = JsonString(CutText(error, kErrorMaxBytes));
        // Once one error is left out, every later one is left out too, even a shorter one that
        // would still fit. The + 1 allows for the comma.
        if (leftOut == 0 &&
            head.size() + list.size() + item.size() + 1 + tail <= kSummaryMaxBytes) {
            if (!list.empty()) list += ',';
            list += item;
        } else {
            ++leftOut;
        }
    }
    std::string json = head + ",\"errors\":[" + list + ']';
    if (leftOut > 0) json += ",\"errorsLeftOut\":" + std::to_string(leftOut);
    return json + '}';
}

} // namespace tq::cli
