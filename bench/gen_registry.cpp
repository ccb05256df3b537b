// Writes a large, deterministic registry export shaped like a real Windows one, for the scan
// and walk benchmarks. Its file references are as varied as a real machine's: most name a
// file of their own (installer components, class servers, shared DLL counts, installer
// folders, MUI caches, compatibility records, documents in vendors' recent-file lists and
// MRU lists), a few thousand system files are named over and over, and about one in six
// named files is gone: some inside folders that are still there, some with their whole
// product or download folder. The existing files are created, empty, under a folder that the
// scan maps to drive C:.
//
//   bench_gen_registry OUT.reg DRIVE_C_FOLDER [SCALE]
//
// SCALE 1.0 (the default) gives about 700,000 keys and 1,200,000 values. Counts go to stderr:
// keys, values, values that name a file, distinct paths named and how many of them are gone.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Keeps one 64-bit state, so every value drawn depends only on the seed and on the order of the
// draws.
struct Random {
    uint64_t state;
    uint64_t Next() { // splitmix64: the same sequence on every machine
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Takes the remainder of a full 64-bit draw, so n must be positive; Below(3) returns 0, 1 or
    // 2.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    // True for roughly percent draws in a hundred; Chance(0) is never true and Chance(100) always
    // is.
    bool Chance(uint32_t percent) { return Below(100) < percent; }
};

// Vendor-like words that make up product, vendor, document and system-file names.
const char* const kWords[] = {"Acme",    "Contoso",   "Fabrikam", "Northwind", "Tailspin",
                              "Litware", "Proseware", "Adatum",   "Wingtip",   "Woodgrove",
                              "Lucerne", "Coho",      "Alpine",   "Trey",      "Humongous",
                              "Wide",    "Blue",      "Margie"};
const char* const kNouns[] = {"Studio", "Player", "Viewer", "Editor",  "Sync",   "Update", "Agent",
                              "Tools",  "Suite",  "Reader", "Manager", "Helper", "Office", "Cloud"};
// The empty entry puts a file directly in the product folder; the other entries put it in a
// subfolder.
const char* const kSubFolders[] = {"",     "\\bin", "\\lib", "\\plugins", "\\resources\\en-US",
                                   "\\x64"};
const char* const kProgramExts[] = {".dll", ".exe", ".ocx", ".sys", ".tlb", ".ax"};
const char* const kDocumentExts[] = {".docx", ".xlsx", ".pdf", ".txt", ".psd", ".dwg", ".mp3"};

// The single user profile that holds every document folder, download and temporary installer.
const std::string kUser = "C:\\Users\\John";

// An installed program: its folder, whether it is still there, and how many files of it
// have been named so far (each new reference names a new file).
struct Product {
    std::string Folder;
    bool Installed;
    uint32_t Files = 0;
};

class Generator {
public:
    // driveC is the host folder that stands for C:; every created file goes below it.
    Generator(std::ofstream& out, fs::path driveC, double scale)
        : out_(out), driveC_(std::move(driveC)), scale_(scale) {}

    // The order matters: system files, products and document folders must be made before the
    // sections that pick from them, because picking from an empty list would take a remainder by
    // zero. Keys are only collected here and are written out, sorted, at the end.
    void Run() {
        out_ << "Windows Registry Editor Version 5.00\r\n";
        MakeSystemFiles();
        MakeProducts();
        MakeDocumentFolders();
        Hardware();
        Classes("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", 1.0);
        // The 32-bit class view gets 35 percent of the main view's counts.
        Classes("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Classes", 0.35);
        InstallerComponents();
        InstallerFolders();
        SharedDlls();
        Uninstall();
        Vendors("HKEY_LOCAL_MACHINE\\SOFTWARE", 1.0, false);
        System();
        // Only this user gets the full share; the two system profiles get a tenth.
        User("HKEY_USERS\\S-1-5-21-1004336348-1177238915-682003330-1001", 1.0);
        User("HKEY_USERS\\.DEFAULT", 0.1);
        User("HKEY_USERS\\S-1-5-18", 0.1);
        WriteSections();
        // Keys created only as the parents of written ones are not counted here.
        std::fprintf(
            stderr,
            "gen_registry: %llu key sections, %llu values, %llu values naming a file, "
            "%zu distinct paths named (%llu of them gone), %llu files created\n",
            static_cast<unsigned long long>(keys_), static_cast<unsigned long long>(values_),
            static_cast<unsigned long long>(fileValues_), named_.size(),
            static_cast<unsigned long long>(gone_), static_cast<unsigned long long>(created_));
    }

private:
    // Rounds base times scale to the nearest whole number: 4000 at scale 0.5 gives 2000, and 50000
    // with share 0.35 at scale 1 gives 17500.
    uint32_t Count(double base) { return static_cast<uint32_t>(base * scale_ + 0.5); }

    // Builds 128 random bits into the usual registry GUID form of 8-4-4-4-12 uppercase hex digits.
    std::string Guid() {
        char text[40];
        uint64_t a = random_.Next(), b = random_.Next();
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<uint32_t>(a),
                      static_cast<uint32_t>(a >> 32) & 0xFFFF, static_cast<uint32_t>(a >> 48),
                      static_cast<uint32_t>(b) & 0xFFFF,
                      static_cast<unsigned long long>(b >> 16) & 0xFFFFFFFFFFFFull);
        return text;
    }
    // 32 uppercase hex digits from two draws, used as installer component and value names.
    std::string Hex32() {
        char text[40];
        std::snprintf(text, sizeof text, "%016llX%016llX",
                      static_cast<unsigned long long>(random_.Next()),
                      static_cast<unsigned long long>(random_.Next()));
        return text;
    }
    std::string Word() { return kWords[random_.Below(std::size(kWords))]; }
    std::string Noun() { return kNouns[random_.Below(std::size(kNouns))]; }
    // The array's size comes from its type, so a pick can never go past the end.
    template <size_t N> const char* Pick(const char* const (&list)[N]) {
        return list[random_.Below(N)];
    }

    // --- The files -------------------------------------------------------------------------

    fs::path HostPath(const std::string& windowsPath) const {
        fs::path host = driveC_;
        for (size_t start = 3, slash; start <= windowsPath.size(); start = slash + 1) {
            slash = windowsPath.find('\\', start);
            if (slash == std::string::npos) slash = windowsPath.size();
            host /= windowsPath.substr(start, slash - start);
        }
        return host;
    }
    void CreateFolder(const std::string& windowsPath) {
        // folders_ records the folders already made, so each folder reaches the file system only
        // once.
        if (folders_.insert(windowsPath).second) fs::create_directories(HostPath(windowsPath));
    }
    void CreateFile(const std::string& windowsPath) {
        // The parent folder is everything before the last backslash, and it is created first.
        CreateFolder(windowsPath.substr(0, windowsPath.rfind('\\')));
        // The file holds a single byte.
        std::ofstream(HostPath(windowsPath)).put('x');
        ++created_;
    }
    // Counts a value that names path (gone: nothing is there).
    const std::string& Named(const std::string& path, bool gone) {
        ++fileValues_;
        std::string folded = path;
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (named_.insert(folded).second && gone) ++gone_;
        return path;
    }

    // Files of the system, named over and over (class servers, services, icons).
    void MakeSystemFiles() {
        for (uint32_t i = 0, count = Count(4000); i < count; ++i) {
            // Every fifth system file, where i % 5 == 4, goes to SysWOW64; the index in the name
            // keeps all names distinct.
            const char* folder = i % 5 == 4 ? "C:\\Windows\\SysWOW64\\" : "C:\\Windows\\System32\\";
            std::string path = folder + Word() + std::to_string(i) + Pick(kProgramExts);
            CreateFile(path);
            system_.push_back(path);
        }
        // Driver files have a folder of their own.
        for (uint32_t i = 0, count = Count(600); i < count; ++i) {
            std::string path =
                "C:\\Windows\\System32\\drivers\\" + Noun() + std::to_string(i) + ".sys";
            CreateFile(path);
            drivers_.push_back(path);
        }
    }
    std::string SystemFile() {
        std::string path = system_[random_.Below(static_cast<uint32_t>(system_.size()))];
        // A few references name a system file that an update removed.
        if (random_.Chance(1)) return Named(path.substr(0, path.rfind('.')) + "_old.dll", true);
        return Named(path, false);
    }

    // One in ten products is uninstalled, its folder gone with it.
    void MakeProducts() {
        for (uint32_t i = 0, count = Count(1500); i < count; ++i) {
            // 30 percent of products go under Program Files (x86). The name holds both i % 211 and
            // i, so folders never collide.
            const bool x86 = random_.Chance(30);
            std::string folder =
                std::string(x86 ? "C:\\Program Files (x86)\\" : "C:\\Program Files\\") + Word() +
                std::to_string(i % 211) + "\\" + Noun() + " " + std::to_string(i);
            // An uninstalled product's folder is never created, so every file later named in it is
            // gone.
            const bool installed = !random_.Chance(10);
            if (installed) CreateFolder(folder);
            products_.push_back(Product{folder, installed});
        }
    }
    Product& AnyProduct() {
        return products_[random_.Below(static_cast<uint32_t>(products_.size()))];
    }
    // A file of the product that no reference named before; of an installed product, gone
    // missingPercent of the time (its folder stays).
    std::string ProductFile(Product& product, uint32_t missingPercent, const char* ext = nullptr) {
        std::string path = product.Folder + Pick(kSubFolders) + "\\" + Noun() +
                           std::to_string(product.Files++) + (ext ? ext : Pick(kProgramExts));
        const bool gone = !product.Installed || random_.Chance(missingPercent);
        if (!gone) {
            CreateFile(path);
            productFiles_.push_back(path);
        }
        return Named(path, gone);
    }
    std::string ProductFile(uint32_t missingPercent) {
        return ProductFile(AnyProduct(), missingPercent);
    }
    // A product file some other reference names too.
    std::string KnownProductFile() {
        // Until some product file exists, this falls back to a new file that is missing 3 percent
        // of the time.
        if (productFiles_.empty()) return ProductFile(3);
        return Named(productFiles_[random_.Below(static_cast<uint32_t>(productFiles_.size()))],
                     false);
    }

    // A program run once: an installer in a download or temporary folder, often gone.
    std::string OneOffProgram() {
        // Half of the one-off programs sit in a GUID-named Temp folder that is never created, so
        // they are always gone.
        if (random_.Chance(50)) {
            // Each in a temporary folder of its own, which went with it.
            return Named(kUser + "\\AppData\\Local\\Temp\\" + Guid() + "\\setup.exe", true);
        }
        std::string path = kUser + "\\Downloads\\" + Word() + Noun() + "Setup_" +
                           std::to_string(random_.Below(1000000)) + ".exe";
        // The other half are downloads, of which 60 percent are gone.
        const bool gone = random_.Chance(60);
        if (!gone) CreateFile(path);
        return Named(path, gone);
    }
    std::string AnyProgram() {
        // 45 percent name a product's .exe, 15 percent a system file and 40 percent a one-off
        // installer.
        const uint32_t kind = random_.Below(100);
        if (kind < 45) return ProductFile(AnyProduct(), 5, ".exe");
        if (kind < 60) return SystemFile();
        return OneOffProgram();
    }

    // Project folders of the user's documents; some have been deleted or moved since.
    void MakeDocumentFolders() {
        for (uint32_t i = 0, count = Count(400); i < count; ++i) {
            // Every fourth project folder is on the Desktop, the rest under Documents.
            std::string folder = kUser + (i % 4 == 0 ? "\\Desktop\\" : "\\Documents\\") + Word() +
                                 " " + Noun() + " " + std::to_string(i);
            const bool gone = random_.Chance(15);
            if (!gone) CreateFolder(folder);
            documentFolders_.push_back(Product{folder, !gone});
        }
    }
    // A document: mostly one nobody named before, sometimes one opened in two programs.
    std::string Document() {
        // One document in five is one named before, and it keeps its earlier gone flag; Named
        // counts the value again but not a new distinct path.
        if (!documents_.empty() && random_.Chance(20)) {
            const auto& [path, gone] =
                documents_[random_.Below(static_cast<uint32_t>(documents_.size()))];
            return Named(path, gone);
        }
        Product& folder =
            documentFolders_[random_.Below(static_cast<uint32_t>(documentFolders_.size()))];
        std::string path = folder.Folder + "\\" + Word() + " " + Noun() + " " +
                           std::to_string(folder.Files++) + Pick(kDocumentExts);
        // Gone when its folder is gone, and otherwise 25 percent of the time.
        const bool gone = !folder.Installed || random_.Chance(25);
        if (!gone) CreateFile(path);
        documents_.emplace_back(path, gone);
        return Named(path, gone);
    }

    // --- The .reg text ---------------------------------------------------------------------

    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\\' || c == '"') out += '\\';
            out += c;
        }
        return out;
    }

    // Key sections are collected and written in the order an export has them (each key
    // after its parent, siblings by name), which is also the order a loader builds fastest.
    void Key(const std::string& path) {
        sections_.push_back(Section{path, "\r\n[" + path + "]\r\n"});
        ++keys_;
    }
    std::string& Text() { return sections_.back().Text; }
    void WriteSections() {
        // The sort is stable, so sections that compare equal keep their order of creation.
        std::stable_sort(
            sections_.begin(), sections_.end(),
            [](const Section& a, const Section& b) { return ExportOrder(a.Path, b.Path); });
        for (const Section& section : sections_)
            out_ << section.Text;
    }
    // Name by name, ASCII letters folded; a parent before its children.
    static bool ExportOrder(const std::string& a, const std::string& b) {
        for (size_t i = 0;; ++i) {
            if (i == a.size() || i == b.size()) return a.size() < b.size();
            const auto key = [](char c) {
                return c == '\\' ? 0 : std::tolower(static_cast<unsigned char>(c)) + 1;
            };
            if (key(a[i]) != key(b[i])) return key(a[i]) < key(b[i]);
        }
    }
    void Str(const std::string& name, const std::string& data) {
        // An empty name is written as @, the key's default value.
        Text() += (name.empty() ? std::string("@") : "\"" + Escape(name) + "\"") + "=\"" +
                  Escape(data) + "\"\r\n";
        ++values_;
    }
    void Dword(const std::string& name, uint32_t data) {
        char text[16];
        // Eight lowercase hex digits: 2400 becomes 00000960.
        std::snprintf(text, sizeof text, "%08x", data);
        Text() += "\"" + Escape(name) + "\"=dword:" + text + "\r\n";
        ++values_;
    }
    void Binary(const std::string& name, uint32_t length) {
        Text() += "\"" + Escape(name) + "\"=hex:";
        // length random bytes, separated by commas, with no comma before the first.
        for (uint32_t i = 0; i < length; ++i) {
            char text[4];
            std::snprintf(text, sizeof text, "%02x", random_.Below(256));
            Text() += (i ? "," : "") + std::string(text);
        }
        Text() += "\r\n";
        ++values_;
    }

    // --- The registry ----------------------------------------------------------------------

    void Hardware() {
        std::string base = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System";
        Key(base);
        Str("Identifier", "AT/AT COMPATIBLE");
        // Eight processors, whatever the scale.
        for (uint32_t cpu = 0; cpu < 8; ++cpu) {
            Key(base + "\\CentralProcessor\\" + std::to_string(cpu));
            Str("ProcessorNameString", "Generic CPU");
            Dword("~MHz", 2400);
        }
    }

    // Class servers: half are the system's, half a product's own.
    std::string ServerFile() { return random_.Chance(50) ? SystemFile() : ProductFile(3); }

    // share scales every count in this view, so a root gets share times the counts given here.
    void Classes(const std::string& root, double share) {
        std::vector<std::string> progIds;
        uint32_t classes = Count(50000 * share);
        for (uint32_t i = 0; i < classes; ++i) {
            std::string clsid = Guid();
            std::string progId = Word() + "." + Noun() + std::to_string(i);
            std::string key = root + "\\CLSID\\" + clsid;
            Key(key);
            Str("", Word() + " " + Noun() + " Class");
            if (random_.Chance(30)) Str("AppID", Guid());
            Key(key + "\\InprocServer32");
            Str("", ServerFile());
            Str("ThreadingModel", random_.Chance(70) ? "Apartment" : "Both");
            Key(key + "\\ProgID");
            Str("", progId + ".1");
            Key(key + "\\VersionIndependentProgID");
            Str("", progId);
            if (random_.Chance(40)) {
                Key(key + "\\TypeLib");
                Str("", Guid());
            }
            if (random_.Chance(30)) {
                Key(key + "\\Implemented Categories\\" + Guid());
            }
            // One class in eight also gets a ProgID key of its own: 6250 in the main view at scale
            // 1.
            if (i % 8 == 0) progIds.push_back(progId);
        }
        for (const std::string& progId : progIds) {
            Key(root + "\\" + progId);
            Str("", progId + " Document");
            Key(root + "\\" + progId + "\\CLSID");
            Str("", Guid());
            // The icon and the open command come from the same product, but each call names a new
            // .exe in it.
            Product& product = AnyProduct();
            Key(root + "\\" + progId + "\\DefaultIcon");
            Str("", ProductFile(product, 5, ".exe") + ",0");
            Key(root + "\\" + progId + "\\shell\\open\\command");
            Str("", "\"" + ProductFile(product, 5, ".exe") + "\" \"%1\"");
        }
        uint32_t extensions = Count(3000 * share);
        for (uint32_t i = 0; i < extensions; ++i) {
            std::string key = root + "\\.x" + std::to_string(i);
            Key(key);
            // "txtfile" is used only when no class was made, which happens when the class count
            // rounds to zero.
            Str("", progIds.empty()
                        ? "txtfile"
                        : progIds[random_.Below(static_cast<uint32_t>(progIds.size()))]);
            Str("Content Type", "application/x-" + std::to_string(i));
            Key(key + "\\OpenWithProgids");
            Str(Word() + ".Document", "");
        }
        uint32_t interfaces = Count(20000 * share);
        for (uint32_t i = 0; i < interfaces; ++i) {
            std::string key = root + "\\Interface\\" + Guid();
            Key(key);
            Str("", "I" + Noun() + std::to_string(i));
            Key(key + "\\ProxyStubClsid32");
            Str("", Guid());
            Key(key + "\\NumMethods");
            Str("", std::to_string(3 + random_.Below(40)));
        }
        uint32_t typeLibs = Count(5000 * share);
        for (uint32_t i = 0; i < typeLibs; ++i) {
            std::string key = root + "\\TypeLib\\" + Guid() + "\\1.0";
            Product& product = AnyProduct();
            Key(key);
            Str("", Word() + " Type Library");
            Key(key + "\\0\\win64");
            Str("", ProductFile(product, 5, ".tlb"));
            Key(key + "\\FLAGS");
            Str("", "0");
            Key(key + "\\HELPDIR");
            // HELPDIR names the product folder without going through Named, so it is not counted
            // as a value that names a file.
            Str("", product.Folder);
        }
    }

    // Each component names one file of its product (as many times as products share it);
    // some name a registry key instead.
    void InstallerComponents() {
        std::string base = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                           "Installer\\UserData\\S-1-5-18\\Components";
        uint32_t components = Count(110000);
        for (uint32_t i = 0; i < components; ++i) {
            Key(base + "\\" + Hex32());
            // 8 percent of components name a registry key, written as "02:\SOFTWARE\...", instead
            // of a file.
            std::string data =
                random_.Chance(8) ? "02:\\SOFTWARE\\" + Word() + "\\" + Noun() : ProductFile(3);
            uint32_t products = 1 + random_.Below(4);
            for (uint32_t p = 0; p < products; ++p) {
                // The first value was already counted by ProductFile, so repeats count only as
                // values; registry-key data starts with '0' and is never counted.
                if (p > 0 && data[0] != '0') Named(data, false); // counted as a value only
                Str(Hex32(), data);
            }
        }
    }

    // The folders the installer created, as value names, uninstalled products' too.
    void InstallerFolders() {
        Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\Folders");
        for (const Product& product : products_) {
            for (const char* sub : kSubFolders) {
                // Each subfolder is left out 40 percent of the time. The folders listed are value
                // names with a trailing backslash and empty data.
                if (random_.Chance(40)) continue;
                Str(Named(product.Folder + sub + "\\", !product.Installed), "");
            }
        }
    }

    void SharedDlls() {
        Key("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
        for (uint32_t i = 0, count = Count(4000); i < count; ++i)
            Dword(random_.Chance(70) ? KnownProductFile() : ProductFile(5), 1 + random_.Below(4));
    }

    void Uninstall() {
        std::string base =
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
        uint32_t entries = Count(1500);
        for (uint32_t i = 0; i < entries; ++i) {
            Product& product = AnyProduct();
            Key(base + "\\" + (i % 2 ? Guid() : Word() + Noun() + std::to_string(i)));
            Str("DisplayName", Word() + " " + Noun() + " " + std::to_string(i));
            // Each package cache sits in a GUID folder of its own and is gone 10 percent of the
            // time.
            std::string cache = "C:\\ProgramData\\Package Cache\\" + Guid() + "\\setup.exe";
            const bool cacheGone = random_.Chance(10);
            if (!cacheGone) CreateFile(cache);
            Str("UninstallString", "\"" + Named(cache, cacheGone) + "\" /uninstall");
            Str("DisplayIcon", ProductFile(product, 5, ".exe"));
            // The install location is gone exactly when the product is uninstalled.
            Str("InstallLocation", Named(product.Folder, !product.Installed));
            Str("Publisher", Word());
            Dword("EstimatedSize", random_.Below(500000));
        }
    }

    // Vendors' settings; in a user's hive they remember documents.
    void Vendors(const std::string& root, double share, bool user) {
        uint32_t vendors = Count(400 * share);
        for (uint32_t v = 0; v < vendors; ++v) {
            std::string vendor = root + "\\" + Word() + std::to_string(v);
            uint32_t products = 1 + random_.Below(4);
            for (uint32_t p = 0; p < products; ++p) {
                Product& installed = AnyProduct();
                std::string product = vendor + "\\" + Noun() + std::to_string(p);
                Key(product);
                Str("InstallDir", Named(installed.Folder, !installed.Installed));
                Str("Version", std::to_string(1 + random_.Below(20)) + ".0");
                // Each product gets 0 to 24 settings keys, and each names four files: LastFile
                // plus File0 to File2.
                uint32_t settings = random_.Below(25);
                for (uint32_t s = 0; s < settings; ++s) {
                    Key(product + "\\Settings" + std::to_string(s));
                    Str("LastFile", user ? Document() : ProductFile(installed, 5));
                    Dword("Flags", random_.Below(16));
                    Str("Caption", Word() + " " + Noun());
                    for (uint32_t f = 0; f < 3; ++f)
                        Str("File" + std::to_string(f),
                            user ? Document() : ProductFile(installed, 5));
                    if (random_.Chance(20)) Binary("Placement", 44);
                }
                // Only in a user's hive, 60 percent of products keep a recent-file list of 1 to 10
                // documents.
                if (user && random_.Chance(60)) {
                    Key(product + "\\Recent File List");
                    for (uint32_t f = 1, files = 1 + random_.Below(10); f <= files; ++f)
                        Str("File" + std::to_string(f), Document());
                }
            }
        }
    }

    void System() {
        for (const char* set : {"ControlSet001", "ControlSet002"}) {
            std::string base = std::string("HKEY_LOCAL_MACHINE\\SYSTEM\\") + set;
            uint32_t services = Count(800);
            for (uint32_t i = 0; i < services; ++i) {
                std::string key = base + "\\Services\\" + Word() + Noun() + std::to_string(i);
                Key(key);
                if (random_.Chance(50)) {
                    const std::string& driver =
                        drivers_[random_.Below(static_cast<uint32_t>(drivers_.size()))];
                    // substr(11) removes "C:\Windows\", leaving
                    // "\SystemRoot\System32\drivers\...". This data is not passed through Named,
                    // so it is not counted.
                    Str("ImagePath", "\\SystemRoot\\" + driver.substr(11));
                } else {
                    Str("ImagePath", "\"" + ProductFile(3) + "\" -service");
                }
                Dword("Start", random_.Below(5));
                Dword("Type", 16);
                Key(key + "\\Parameters");
                Str("ServiceDll", SystemFile());
            }
            // At scale 1 each control set gets 8000 devices, with vendor numbers 1000 to 1299 and
            // a 12-digit instance name.
            uint32_t devices = Count(8000);
            for (uint32_t i = 0; i < devices; ++i) {
                std::string key = base + "\\Enum\\PCI\\VEN_" + std::to_string(1000 + i % 300) +
                                  "\\" + Hex32().substr(0, 12);
                Key(key);
                Str("DeviceDesc", Word() + " device");
                Str("Driver", "{4d36e972-e325-11ce-bfc1-08002be10318}\\" + std::to_string(i % 40));
                Str("HardwareID", "PCI\\VEN_" + std::to_string(i));
                Key(key + "\\Device Parameters");
                Dword("InterruptPolicy", 1);
            }
        }
    }

    void User(const std::string& root, double share) {
        std::string mui =
            root +
            "\\Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";
        // In the MUI cache, each value name is a program path followed by ".FriendlyAppName".
        Key(mui);
        uint32_t muiValues = Count(8000 * share);
        for (uint32_t i = 0; i < muiValues; ++i)
            Str(AnyProgram() + ".FriendlyAppName", Noun());
        Key(root + "\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\"
                   "Compatibility Assistant\\Store");
        for (uint32_t i = 0, count = Count(5000 * share); i < count; ++i) {
            // The value names are program paths, and every value holds the same eight bytes, so
            // the text is built here rather than by Binary, which writes random bytes; values_ is
            // counted by hand.
            Text() += "\"" + Escape(AnyProgram()) + "\"=hex:53,41,43,50,01,00,00,00\r\n";
            ++values_;
        }
        std::string mru = root + "\\Software\\Microsoft\\Office\\16.0\\";
        for (const char* app : {"Word", "Excel", "PowerPoint"}) {
            Key(mru + app + "\\User MRU\\ADAL_" + Hex32() + "\\File MRU");
            // Office MRU items hold the document path after the '*'.
            for (uint32_t i = 1, count = Count(100 * share); i <= count; ++i)
                Str("Item " + std::to_string(i),
                    "[F00000000][T01D9" + Hex32().substr(0, 12) + "][O00000000]*" + Document());
        }
        std::string explorer = root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
        Key(explorer + "\\RecentDocs");
        // RecentDocs and OpenSavePidlMRU hold random binary data only, with no path text.
        for (uint32_t i = 0; i < Count(150 * share); ++i)
            Binary(std::to_string(i), 60);
        Key(explorer + "\\ComDlg32\\OpenSavePidlMRU\\*");
        for (uint32_t i = 0; i < Count(40 * share); ++i)
            Binary(std::to_string(i), 80);
        Key(explorer + "\\TypedPaths");
        for (uint32_t i = 1, count = Count(25 * share); i <= count; ++i) {
            const Product& folder =
                documentFolders_[random_.Below(static_cast<uint32_t>(documentFolders_.size()))];
            // Typed paths name document folders, which are gone when the folder was deleted.
            Str("url" + std::to_string(i), Named(folder.Folder, !folder.Installed));
        }
        uint32_t bags = Count(6000 * share);
        for (uint32_t i = 0; i < bags; ++i) {
            std::string key = root +
                              "\\Software\\Classes\\Local Settings\\Software\\Microsoft\\"
                              "Windows\\Shell\\Bags\\" +
                              std::to_string(i) + "\\Shell\\" + Guid();
            Key(key);
            Dword("Mode", 4);
            Binary("ColInfo", 40);
        }
        // Vendors in the user's hive get 80 percent of the share and name documents.
        Vendors(root + "\\Software", 0.8 * share, true);
        Key(root + "\\Control Panel\\Desktop");
        Str("Wallpaper", Document());
        Key(root + "\\Environment");
        // TEMP starts with an environment variable rather than a drive, so it is not counted as
        // naming a file.
        Str("TEMP", "%USERPROFILE%\\AppData\\Local\\Temp");
        std::string run = root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
        Key(run);
        // Run entries name a program, quoted, followed by an argument.
        for (uint32_t i = 0; i < Count(20 * share); ++i)
            Str(Noun() + std::to_string(i), "\"" + AnyProgram() + "\" /background");
    }

    struct Section {
        std::string Path;
        std::string Text;
    };

    // A reference to main's stream, which must outlive the generator.
    std::ofstream& out_;
    std::vector<Section> sections_;
    fs::path driveC_;
    double scale_;
    // The seed is fixed, so one scale always gives the same registry and the same files.
    Random random_{20240611};
    std::vector<std::string> system_;
    std::vector<std::string> drivers_;
    std::vector<Product> products_;
    std::vector<std::string> productFiles_;
    std::vector<Product> documentFolders_;
    std::vector<std::pair<std::string, bool>> documents_;
    // Windows paths of folders already created below driveC_.
    std::unordered_set<std::string> folders_;
    // Lower-cased distinct paths named so far; its size is the distinct count reported.
    std::unordered_set<std::string> named_;
    uint64_t keys_ = 0;
    uint64_t values_ = 0;
    uint64_t fileValues_ = 0;
    uint64_t gone_ = 0;
    uint64_t created_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.reg DRIVE_C_FOLDER [SCALE]\n", argv[0]);
        return 2;
    }
    // atof gives 0 for text that is not a number, which the check below rejects; the negated
    // comparison also rejects NaN.
    double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    if (!(scale > 0)) {
        std::fprintf(stderr, "gen_registry: SCALE must be a positive number\n");
        return 2;
    }
    // Binary mode writes the "\r\n" line ends unchanged.
    std::ofstream out(argv[1], std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "gen_registry: cannot write %s\n", argv[1]);
        return 1;
    }
    // The drive C folder must exist before any file is created below it.
    fs::create_directories(argv[2]);
    Generator(out, argv[2], scale).Run();
    out.close();
    // Closing first makes any failed final write show in the stream state, which decides the exit
    // code.
    return out ? 0 : 1;
}
