// Does a registry text name a file that is gone? The preparation of the text (ROT13 names,
// environment variables, the first usable drive path), the caches, and the tally of the
// candidates the analysis finds existing, missing or excused.

#include "scan/DataAnalyzer.h"

#include <array>

#include "files/CachedFileVerificator.h"
#include "files/FastCache.h"
#include "files/FileAttributeMemo.h"
#include "files/FileExistence.h"
#include "files/FileSystemView.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "scan/ExtractorTables.h"
#include "scan/FilenameExtractor.h"
#include "scan/PathCandidates.h"
#include "scan/ReferenceText.h"

namespace tq {

namespace {

constexpr size_t npos = std::string_view::npos;

using TPathTest = std::function<bool(std::string_view path)>;

// A test that also accepts the path's 32-bit counterpart (see TFileSystemView), asked only
// when the path as written is missing.
TPathTest InEitherView(TPathTest test, const std::shared_ptr<const TFileSystemView>& view) {
    if (!view->HasTwoViews()) return test;
    return [test = std::move(test), view](std::string_view p) {
        if (test(p)) return true;
        const std::string other = view->CounterpartOf(p);
        return !other.empty() && test(other);
    };
}

// The real tests (SafeFileExists, SafeDirectoryExists, the verificator's platform probe)
// with their answers remembered: the file system is taken to stand still during a scan.
// Every test, given or default, judges a path in both file system views of the machine.
TAnalysisFileLayer WithDefaults(TAnalysisFileLayer files,
                                const std::shared_ptr<TFileAttributeMemo>& memo) {
    if (!files.FileExists)
        files.FileExists = [memo](std::string_view p) { return memo->FileExists(p); };
    if (!files.DirectoryExists)
        files.DirectoryExists = [memo](std::string_view p) { return memo->DirectoryExists(p); };
    if (!files.Exists) files.Exists = [memo](std::string_view p) { return memo->Exists(p); };
    const auto view = std::make_shared<const TFileSystemView>(TFileSystemView::OfThisMachine());
    files.FileExists = InEitherView(std::move(files.FileExists), view);
    files.DirectoryExists = InEitherView(std::move(files.DirectoryExists), view);
    files.Exists = InEitherView(std::move(files.Exists), view);
    return files;
}

// Replaces text[first..last] (1-based, inclusive) by its expansion and returns the change
// in length.
int ExpandSegment(std::string& text, int first, int last) {
    const size_t offset = static_cast<size_t>(first - 1);
    const size_t length = static_cast<size_t>(last - first + 1);
    const std::string expanded = ExpandEnvVars(std::string_view(text).substr(offset, length));
    text.replace(offset, length, expanded);
    return static_cast<int>(expanded.size()) - static_cast<int>(length);
}

// 1-based position of the next "%" after position from (1-based), 0 when none.
int NextPercent(const std::string& text, int from) {
    const size_t at = text.find('%', static_cast<size_t>(from));
    return at == npos ? 0 : static_cast<int>(at) + 1;
}

// A "%" pair that can enclose a variable name of 3 to 18 characters.
bool IsNamePair(int open, int close) {
    return close - open > 3 && close - open < 20;
}

} // namespace

// The running tally of one CheckDataForMissingFiles call.
struct TDataAnalyzer::TEvaluation {
    TAnalyzerResult Result;
    int Found = 0;
    int Count = 0;
    int Excused = 0;
};

TDataAnalyzer::TDataAnalyzer(TAnalysisHost host) : TDataAnalyzer(std::move(host), {}) {}

TDataAnalyzer::TDataAnalyzer(TAnalysisHost host, TAnalysisFileLayer files)
    : host_(std::move(host)),
      attributes_(files.Answers ? files.Answers : std::make_shared<TFileAttributeMemo>()),
      files_(WithDefaults(std::move(files), attributes_)),
      resultCache_(std::make_unique<TFastCache>(kCacheCapacity)),
      candidateCache_(std::make_unique<TFastCache>(kCacheCapacity)),
      verificator_(std::make_unique<TCachedFileVerificator>(files_.Exists)) {}

TDataAnalyzer::~TDataAnalyzer() = default;

void TDataAnalyzer::Clear() {
    resultCache_->Clear();
    candidateCache_->Clear();
}

bool TDataAnalyzer::IsRemovableDrive(char letter) const {
    if (!host_.RemovableDrives) return false;
    const std::string_view drives = host_.RemovableDrives();
    const char lower = static_cast<char>(
        LetterCase(static_cast<unsigned char>(letter)) == 1 ? letter + ('a' - 'A') : letter);
    return drives.find(lower) != npos;
}

bool TDataAnalyzer::StopRequested() const {
    return host_.StopRequested && host_.StopRequested();
}

TAnalyzerResult TDataAnalyzer::CheckDataForMissingFiles(std::string_view input) {
    TAnalyzerResult r;
    r.Verdict = avClean;
    r.Status = asNotExamined;
    if (input.size() < 3) return r;
    // Most registry texts hold neither a colon nor a percent sign, so neither a drive path
    // nor a variable: done without copying them (ROT13 below leaves both signs alone).
    if (input.find(':') == npos && input.find('%') == npos) return r;

    // UserAssist stores its names ROT13-encoded; "HRZR_" ("UEME_") marks such a name.
    std::string decoded;
    std::string_view scanned = input;
    if (TextPos("HRZR_", input) > 0) {
        decoded = Rot13Text(input);
        scanned = decoded;
    }

    // The first four "%" signs (and whether there are more), and the first drive path on a
    // fixed disk: byte searches from sign to sign and colon to colon. Positions are 1-based
    // here, 0 meaning none, as the steps below count them.
    std::array<int, 4> percent{};
    int percents = 0;
    bool many = false;
    for (size_t at = scanned.find('%'); at != npos; at = scanned.find('%', at + 1)) {
        if (percents == 4) {
            many = true;
            break;
        }
        percent[static_cast<size_t>(percents++)] = static_cast<int>(at) + 1;
    }
    int drive = 0;
    for (size_t at = scanned.find(':', 1); at != npos; at = scanned.find(':', at + 1)) {
        // A colon after a letter, with a backslash and at least one more character after it.
        if (at + 2 < scanned.size() && scanned[at + 1] == '\\' &&
            IsAsciiLetter(static_cast<unsigned char>(scanned[at - 1])) &&
            !IsRemovableDrive(scanned[at - 1])) {
            drive = static_cast<int>(at) + 1;
            break;
        }
    }
    int& p1 = percent[0];
    int& p2 = percent[1];
    int& p3 = percent[2];
    int& p4 = percent[3];
    if (drive == 0 && p1 == 0) return r;
    if (p1 > 0 && p2 == 0 && drive == 0) return r;

    std::string text(scanned);
    const std::string_view before = scanned;

    // Start at the drive letter unless a variable comes first.
    if (drive > 2 && (p1 == 0 || drive < p1)) {
        text.erase(0, static_cast<size_t>(drive - 2));
        for (int& p : percent)
            if (p > 0) p -= drive - 2;
    }

    // The first four signs as up to three pairs; every expansion moves the signs after it.
    if (p1 > 0 && p2 > 0) {
        if (IsNamePair(p1, p2)) {
            const int delta = ExpandSegment(text, p1, p2);
            p2 = 0;
            if (p3 > 0) p3 += delta;
            if (p4 > 0) p4 += delta;
        }
        if (p2 > 0 && p3 > 0 && IsNamePair(p2, p3)) {
            const int delta = ExpandSegment(text, p2, p3);
            p3 = 0;
            if (p4 > 0) p4 += delta;
        }
        if (p3 > 0 && p4 > 0 && IsNamePair(p3, p4)) p4 += ExpandSegment(text, p3, p4);
        p1 = p2 = p3 = 0;
        if (!many) p4 = 0;
    }

    // More signs: walk on from the fourth, expanding what the environment knows. A segment
    // left as it was hands its closing sign on to open the next one.
    if (many) {
        int c = p4 > 0 ? p4 : NextPercent(text, 0);
        while (c > 0) {
            const int d = NextPercent(text, c);
            if (d == 0) break;
            if (IsNamePair(c, d)) {
                const size_t offset = static_cast<size_t>(c - 1);
                const size_t length = static_cast<size_t>(d - c + 1);
                const std::string segment = text.substr(offset, length);
                const std::string expanded = ExpandEnvVars(segment);
                if (!expanded.empty() && expanded != segment) {
                    text.replace(offset, length, expanded);
                    c = c + static_cast<int>(expanded.size()) - 1;
                }
            }
            c = NextPercent(text, c);
        }
    }

    if (text.size() < 3 || StopRequested()) return r;

    // The text starts at the first drive path on a fixed disk. Hits whose "letter" is no
    // letter, or is a drive that is not a fixed disk, are passed over: a variable may have
    // brought either to the front, and neither names a file this analysis may judge.
    {
        size_t q = text.find(":\\");
        while (q != npos && (q == 0 || !IsAsciiLetter(static_cast<unsigned char>(text[q - 1])) ||
                             IsRemovableDrive(text[q - 1])))
            q = text.find(":\\", q + 1);
        if (q == npos) return r;
        text.erase(0, q - 1);
    }

    // A device namespace path ("C:\\?\...") is no file reference.
    if (std::string_view(text).substr(1).starts_with(":\\\\?\\")) return r;

    r.Status = asExamined;
    if (const TAnalyzerResult* cached = resultCache_->LookupResult(text)) return *cached;

    TEvaluation state;
    state.Result = r;
    try {
        Evaluate(AnalyzeCandidate(text), text, state);

        auto anyExists = [&](const std::vector<std::string>& candidates) {
            for (const std::string& candidate : candidates)
                if (files_.FileExists(candidate) || files_.DirectoryExists(candidate)) return true;
            return false;
        };
        if (state.Found == 0 && state.Excused == 0 && anyExists(ExtractPathCandidates(text)))
            ++state.Found;
        if (state.Found == 0 && state.Excused == 0 && anyExists(ExtractFileNames(text)))
            ++state.Found;

        // Every further drive path of the text on its own (at most 100 of them).
        int paths = 0;
        for (size_t q = text.find(":\\", 2);
             q != npos && paths < 100 && state.Found == 0 && state.Excused == 0;
             q = text.find(":\\", q + 3), ++paths) {
            const std::string_view sub = std::string_view(text).substr(q - 1);
            if (sub.size() > 3) Evaluate(AnalyzeCandidate(sub), text, state);
        }
    } catch (...) {
        return state.Result;
    }

    r = state.Result;
    r.Verdict = (state.Found == 0 && state.Count > 0) ? avMissing : avClean;
    if (r.Detail.empty()) r.Detail = std::string(before);
    // A multi-string comes as its items on lines of their own: the problem names the item.
    r.Detail = std::string(LineNamingTheFile(r.Detail));
    if (state.Excused > 0) r.Verdict = avExcused;

    resultCache_->Add(text, r);
    return r;
}

TAnalyzerResult TDataAnalyzer::AnalyzeCandidate(std::string_view text) {
    TAnalyzerResult r;
    r.Status = asNotExamined;
    const std::string_view orig = text;
    referenceValid_ = false; // serves this analysis and the evaluation of its result only
    try {
        r.Detail = std::string(text);
        if (const TAnalyzerResult* cached = candidateCache_->LookupResult(text)) return *cached;

        // References of another maker's mail client are left alone.
        if (TextPos("Bin\\i", text) > 0)
            for (std::string_view file : MailClientFiles)
                if (TextPos(file, text) > 0) return r;

        std::string t = CutToFirstPath(text, false);
        const size_t cutLength = t.size();
        if (t.find("\\\\") != npos) t = CollapseDoubleBackslashes(t);
        if (t.empty() || cutLength < 3) return r;
        t = CutToFirstPath(t, true);
        if (t.size() < 3) return r;

        // Whether anything in the text exists depends on the text alone: another scanner of
        // this scan may have found out already that nothing does.
        if (!attributes_->NamesNothing(orig)) {
            if (RunTries(t) || RunPrefixWalk(t) || RunArgumentSplits(t) ||
                verificator_->Exists(t) || verificator_->Exists(orig)) {
                r.Status = asExamined;
                return r;
            }
            attributes_->KeepNamesNothing(orig);
        }
        r.Status = asMissing;
        r.Detail = t;

        const std::string excuse =
            host_.FindIgnoreMatch ? host_.FindIgnoreMatch(orig) : std::string();
        if (host_.IsNotBuiltInExclusion && !host_.IsNotBuiltInExclusion(orig, {}, {})) {
            r.Match = std::string(orig);
            r.Status = asExcused;
        }
        if (!excuse.empty()) {
            r.Match = excuse;
            r.Status = asExcused;
        }
    } catch (...) {
        r.Status = asNotExamined;
    }
    return r;
}

bool TDataAnalyzer::RunTries(const std::string& t) {
    // Cut-offs of the text, cheapest and likeliest first; the first one that exists ends
    // the analysis. A try that finds no cut keeps the previous candidate and skips the try
    // after it.
    const size_t lastBackslash = t.rfind('\\');
    const size_t nameStart = lastBackslash == npos ? 0 : lastBackslash;
    // Every candidate is a view: into t, or into the remembered file reference.
    const std::string_view whole = t;
    std::string_view candidate;
    int skip = 0;
    auto cutAt = [&](size_t at) {
        if (at == npos) {
            skip = 1;
            return;
        }
        candidate = whole.substr(0, at);
    };
    // The same candidate twice in a row (a try that found no cut, try 7 after try 1) has
    // the same answer.
    std::string_view tested;
    bool testedExists = false;
    bool anyTested = false;
    auto exists = [&] {
        if (!anyTested || candidate != tested) {
            tested = candidate;
            testedExists = ExistsAsProgram(candidate);
            anyTested = true;
        }
        return testedExists;
    };
    for (int step = 1; step <= 29; step += 1 + skip) {
        skip = 0;
        if (step == 1 || step == 7) {
            candidate = whole;
        } else if (step == 2) {
            candidate = FileReferenceOf(t);
        } else if (step <= 6) {
            const size_t dot = t.find('.', nameStart);
            cutAt(dot == npos ? npos : dot + 1 + static_cast<size_t>(step - 1));
        } else if (step == 8) {
            // The name up to its extension's first appearance and one character more.
            const std::string_view extension = ExtensionOf(t);
            candidate = extension.empty()
                            ? std::string_view()
                            : whole.substr(0, t.find(extension) + 1 + extension.size());
        } else {
            cutAt(t.find(CutSeparators[static_cast<size_t>(step - 9)], nameStart));
        }
        if (exists()) return true;
    }
    return exists();
}

const std::string& TDataAnalyzer::FileReferenceOf(std::string_view text) {
    // Asked for the same text by the second try and again by Evaluate when that text turns
    // out to be missing: the answer is the same.
    if (!referenceValid_ || referenceInput_ != text) {
        referenceOutput_ = ExtractFileReference(text, files_.FileExists);
        referenceInput_ = text;
        referenceValid_ = true;
    }
    return referenceOutput_;
}

bool TDataAnalyzer::RunPrefixWalk(const std::string& t) {
    // Every prefix from about the start of the file name on: finds a file or folder whose
    // name was glued to following text.
    const int length = static_cast<int>(t.size());
    const int firstDot = t.find('.') == npos ? 0 : static_cast<int>(t.find('.')) + 1;
    const int parentLength = static_cast<int>(ParentFolder(t).size());
    int m = static_cast<int>(Trim(FolderPart(t)).size()) + 2;
    if (firstDot > 0 && firstDot < m) m = firstDot;
    if (parentLength > 0 && parentLength < m) m = parentLength;
    if (m == length) m = firstDot > 0 ? firstDot : parentLength + 2;
    if (firstDot == 0) m = parentLength + 2;
    if (m >= length) m = length - 1;
    if (m <= 0) m = 1;
    if (t[static_cast<size_t>(m - 1)] == '\\') {
        ++m;
        if (m >= length) m = length - 1;
    }
    for (int l = m; l <= length; ++l)
        if (verificator_->Exists(std::string_view(t).substr(0, static_cast<size_t>(l))))
            return true;
    return false;
}

bool TDataAnalyzer::ExistsAsProgram(std::string_view candidate) {
    if (verificator_->Exists(candidate)) return true;
    // Windows runs a program named without its extension by trying the usual ones.
    if (!LacksExtension(candidate)) return false;
    std::string named(candidate);
    for (std::string_view extension : kProgramExtensions) {
        named.resize(candidate.size());
        named += extension;
        if (verificator_->Exists(named)) return true;
    }
    return false;
}

bool TDataAnalyzer::RunArgumentSplits(const std::string& t) {
    // A file or folder followed by switches whose text holds backslashes of its own
    // ("C:\Windows -x settings\data"): the tries and the walk above start inside the
    // arguments and never see the path before them.
    for (size_t n = 0, length; (length = ArgumentSplit(t, n)) > 0; ++n)
        if (length >= 3 && ExistsAsProgram(std::string_view(t).substr(0, length))) return true;
    return false;
}

void TDataAnalyzer::Evaluate(const TAnalyzerResult& candidate, std::string_view text,
                             TEvaluation& state) {
    // The first record stored under a text is the one that stays. It carries status 0, so
    // when the same text comes back as a candidate and ResultCache no longer answers for it,
    // it counts as an existing reference: a repeat never reports more than the first time.
    candidateCache_->Add(text, state.Result);

    switch (candidate.Status) {
    case asMissing:
        ++state.Count;
        if (!candidate.Detail.empty()) {
            state.Result.Detail = candidate.Detail;
            // The candidates may guess an extension short ("services.ms"): the detail names
            // the file as the text does.
            const std::string& reference = FileReferenceOf(state.Result.Detail);
            if (!reference.empty())
                state.Result.Detail = WholeFileName(candidate.Detail, reference);
        }
        break;
    case asExamined:
        ++state.Found;
        break;
    case asExcused:
        if (!candidate.Detail.empty()) state.Result.Detail = candidate.Detail;
        state.Result.Match = candidate.Match;
        ++state.Excused;
        break;
    default:
        break;
    }
}

} // namespace tq
