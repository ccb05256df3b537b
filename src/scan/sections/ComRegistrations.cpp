#include "scan/sections/ComRegistrations.h"

#include <string>
#include <string_view>
#include <vector>

#include "files/TextFunctions.h"
#include "registry/FastRegistry.h"
#include "scan/SectionContext.h"
#include "scan/ScanDates.h"
#include "scan/sections/SectionHelpers.h"

namespace tq {

namespace {

constexpr std::string_view kServerKeys[] = {"InProcServer", "InProcServer32", "InProcHandler",
                                            "InProcHandler32"};
constexpr std::string_view kNotProgIds[] = {"CLSID", "APPID", "TypeLib", "Interface"};
// Findings beyond this number suppress the whole report.
constexpr size_t kMostFindings = 100;
// Where 64-bit Windows keeps the classes and interfaces of 32-bit programs. Program
// identifiers and type libraries are shared by both kinds.
constexpr std::string_view kWow32 = "WOW6432Node\\";

using TNameList = std::vector<std::string>;

bool InList(const TNameList& list, std::string_view text) {
    for (const std::string& entry : list)
        if (TextEquals(entry, text)) return true;
    return false;
}

TNameList LowerCased(TNameList names) {
    for (std::string& name : names)
        name = AsciiLowerCase(name);
    return names;
}

class TComCheck {
public:
    explicit TComCheck(TSectionContext& scanner) : scanner_(scanner) {}

    void Run() {
        if (!Prepare()) return;
        CheckClasses("", 0);
        CheckClasses(kWow32, classes64_);
        CheckTypeLibs();
        CheckInterfaces("");
        CheckInterfaces(kWow32);
        CheckProgIds();
        if (pending_.size() > kMostFindings) return;
        for (const TInvalidItem& item : pending_)
            scanner_.ReportInvalidItem("HKEY_CLASSES_ROOT\\" + item.Key, item.Entry, item.Data,
                                       item.Date, pcCom, item.Problem, false);
    }

private:
    // The scan only reads: every key is opened for reading, and a missing list key gives
    // an empty list (the section then ends for want of names) instead of being created.
    TNameList NamesBelow(std::string_view path) {
        TNameList names;
        registry_.CloseKey();
        if (registry_.OpenKeyReadOnly(path)) registry_.GetKeyNames(names);
        return names;
    }

    // The names below the key, then those below its 32-bit view's counterpart, lower-cased;
    // first tells how many came from the key itself.
    TNameList NamesOfBothViews(std::string_view path, size_t* first = nullptr) {
        TNameList names = LowerCased(NamesBelow(path));
        if (first) *first = names.size();
        TNameList wow32 = LowerCased(NamesBelow(std::string(kWow32) + std::string(path)));
        names.insert(names.end(), wow32.begin(), wow32.end());
        return names;
    }

    // A class, type library or application id counts as known when either view has it.
    bool Prepare() {
        registry_.SetRootKey(kHKeyClassesRoot);
        knownAppIds_ = NamesOfBothViews("AppID");
        goodTypeLibs_ = LowerCased(NamesBelow("TypeLib"));
        goodClsIds_ = NamesOfBothViews("CLSID", &classes64_);
        return knownAppIds_.size() > 4 && goodTypeLibs_.size() > 4 && goodClsIds_.size() > 4;
    }

    bool Ignored(std::string_view name) const { return !scanner_.FindIgnoreMatch(name).empty(); }

    // The default text of the open key when it is of a string kind ("" otherwise).
    bool DefaultText(std::string& text) {
        TRegDataKind kind = registry_.GetDataType("@");
        if (kind != dkString && kind != dkExpandString) return false;
        text = registry_.ReadStringStrict("@");
        return true;
    }

    void AddFinding(const std::string& path, const std::string& problem) {
        // Past the limit nothing is reported, so nothing more needs keeping.
        if (pending_.size() > kMostFindings) return;
        TInvalidItem item;
        item.RootKey = kHKeyClassesRoot;
        item.Key = path;
        item.Entry = scanner_.Language.KeyEntryText;
        item.Data = scanner_.Language.KeyEntryText;
        item.Date = KeyDate(scanner_.Options, registry_);
        item.Problem = problem;
        item.Marker = -1;
        pending_.push_back(std::move(item));
    }

    void MarkClassBad(size_t position, const std::string& path, const std::string& problem) {
        if (position < goodClsIds_.size()) goodClsIds_[position].clear();
        AddFinding(path, problem);
    }

    // The classes of one view; first is the position of its first class in goodClsIds_.
    void CheckClasses(std::string_view view, size_t first) {
        TNameList classes = NamesBelow(std::string(view) + "CLSID");
        for (size_t i = 0; i < classes.size(); ++i) {
            const size_t position = first + i;
            const std::string& name = classes[i];
            const std::string path = std::string(view) + "CLSID\\" + name;
            scanner_.StepProgress();
            if (scanner_.ShouldStop()) return;
            registry_.CloseKey();
            if (!registry_.OpenKeyReadOnly(path)) continue;

            if (registry_.ValueExists("AppID")) {
                TRegDataKind kind = registry_.GetDataType("AppID");
                std::string appId;
                if (kind == dkString || kind == dkExpandString)
                    appId = AsciiLowerCase(registry_.ReadStringStrict("AppID"));
                if (!appId.empty() && !InList(knownAppIds_, appId) && !Ignored(name))
                    MarkClassBad(position, path, scanner_.Language.ComAppIdProblem);
            }

            int missing = 0;
            int other = 0;
            for (std::string_view server : kServerKeys) {
                registry_.CloseKey();
                if (!registry_.OpenKeyReadOnly(path) || !registry_.KeyExists(server)) continue;
                std::string text;
                if (!registry_.OpenKeyReadOnly(server) || !DefaultText(text)) continue;
                if (scanner_.CheckDataForMissingFiles(text).Verdict == avMissing)
                    ++missing;
                else
                    ++other;
            }
            if (other == 0 && missing > 0 && !Ignored(name))
                MarkClassBad(position, path, scanner_.Language.ComClassProblem);
        }
    }

    void CheckTypeLibs() {
        TNameList libraries = NamesBelow("TypeLib");
        for (size_t position = 0; position < libraries.size(); ++position) {
            scanner_.StepProgress();
            if (scanner_.ShouldStop()) return;
            const std::string& name = libraries[position];
            const std::string path = "TypeLib\\" + name;
            for (const std::string& version : NamesBelow(path)) {
                registry_.CloseKey();
                if (!registry_.OpenKeyReadOnly(path) || !registry_.OpenKeyReadOnly(version) ||
                    !registry_.OpenKeyReadOnly("0") || !registry_.KeyExists("win32"))
                    continue;
                if (Ignored(version) || Ignored(name)) continue;
                std::string text;
                if (!registry_.OpenKeyReadOnly("win32") || !DefaultText(text) || text.empty())
                    continue;
                if (scanner_.CheckDataForMissingFiles(text).Verdict != avMissing) continue;
                badTypeLibs_.push_back(AsciiLowerCase(name));
                if (position < goodTypeLibs_.size()) goodTypeLibs_[position].clear();
                AddFinding(path, scanner_.Language.ComTypeLibProblem);
            }
        }
    }

    // The lower-cased default text of subkey of the key at path; empty when there is none.
    std::string LinkText(const std::string& path, std::string_view subkey) {
        registry_.CloseKey();
        if (!registry_.OpenKeyReadOnly(path) || !registry_.KeyExists(subkey)) return {};
        std::string text;
        if (!registry_.OpenKeyReadOnly(subkey) || !DefaultText(text)) return {};
        return AsciiLowerCase(text);
    }

    // A class registered without fault in either view: a program identifier or proxy that
    // names it works for the programs of that kind.
    bool GoodClass(std::string_view id) const { return InList(goodClsIds_, id); }

    void CheckInterfaces(std::string_view view) {
        for (const std::string& name : NamesBelow(std::string(view) + "Interface")) {
            scanner_.StepProgress();
            if (scanner_.ShouldStop()) return;
            if (Ignored(name)) continue;
            const std::string path = std::string(view) + "Interface\\" + name;
            // Calls through an interface are marshalled by its proxy/stub class or, failing
            // that, from its type library: only an interface left with neither is broken.
            const std::string library = LinkText(path, "TypeLib");
            const bool registeredLibrary = !library.empty() && !InList(badTypeLibs_, library) &&
                                           InList(goodTypeLibs_, library);
            bool usableProxy = false;
            bool brokenProxy = false;
            for (std::string_view proxy : {"ProxyStubClsId", "ProxyStubClsId32"}) {
                const std::string id = LinkText(path, proxy);
                if (id.empty()) continue;
                (GoodClass(id) ? usableProxy : brokenProxy) = true;
            }
            if (usableProxy || registeredLibrary) continue;
            if (!library.empty())
                AddFinding(path, scanner_.Language.ComTypeLibProblem);
            else if (brokenProxy)
                AddFinding(path, scanner_.Language.ComClassProblem);
        }
    }

    bool IsProgIdName(const std::string& name) const {
        if (name.empty() || name.front() == '.' || name.front() == '*') return false;
        for (std::string_view other : kNotProgIds)
            if (TextEquals(name, other)) return false;
        return !Ignored(name);
    }

    void CheckProgIds() {
        TNameList names = NamesBelow("");
        TNameList progIds;
        for (const std::string& name : names) {
            if (scanner_.ShouldStop()) return;
            if (IsProgIdName(name)) progIds.push_back(name);
        }
        for (const std::string& name : progIds) {
            scanner_.StepProgress();
            if (scanner_.ShouldStop()) return;
            std::string id = LinkText(name, "CLSID");
            if (!id.empty() && !GoodClass(id)) AddFinding(name, scanner_.Language.ComProgIdProblem);
        }
    }

    TSectionContext& scanner_;
    TFastRegistry registry_;
    TNameList knownAppIds_;
    TNameList goodTypeLibs_;
    // Both views' classes: the 64-bit view's first, then classes64_ on the 32-bit view's;
    // a class found broken leaves an empty name at its place.
    TNameList goodClsIds_;
    size_t classes64_ = 0;
    TNameList badTypeLibs_;
    std::vector<TInvalidItem> pending_;
};

} // namespace

void CheckComRegistrations(TSectionContext& scanner) {
    TComCheck(scanner).Run();
}

} // namespace tq
