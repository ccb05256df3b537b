// Writes a large, deterministic registry export shaped like a real Windows one (classes
// with CLSIDs and ProgIDs, type libraries, interfaces, installer components, uninstall
// entries, services and device keys, vendors' settings, user hives with MUI caches, MRU
// lists and shell bags), for the scan and walk benchmarks. A share of the file references
// point at files that do not exist; the others point at small files the generator creates
// under a folder that the scan maps to drive C:.
//
//   bench_gen_registry OUT.reg DRIVE_C_FOLDER [SCALE]
//
// SCALE 1.0 (the default) gives about 700,000 keys and 1,200,000 values. Counts go to stderr.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Random {
    uint64_t state;
    uint64_t Next() { // splitmix64: the same sequence on every machine
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
};

const char* const kWords[] = {"Acme",    "Contoso",   "Fabrikam", "Northwind", "Tailspin",
                              "Litware", "Proseware", "Adatum",   "Wingtip",   "Woodgrove",
                              "Lucerne", "Coho",      "Alpine",   "Trey",      "Humongous",
                              "Wide",    "Blue",      "Margie"};
const char* const kNouns[] = {"Studio", "Player", "Viewer", "Editor",  "Sync",   "Update", "Agent",
                              "Tools",  "Suite",  "Reader", "Manager", "Helper", "Office", "Cloud"};

class Generator {
public:
    Generator(std::ofstream& out, fs::path driveC, double scale)
        : out_(out), driveC_(std::move(driveC)), scale_(scale) {}

    void Run() {
        out_ << "Windows Registry Editor Version 5.00\r\n";
        MakeExistingFiles();
        Hardware();
        Classes("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes", 1.0);
        Classes("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Classes", 0.35);
        InstallerComponents();
        Uninstall();
        Vendors("HKEY_LOCAL_MACHINE\\SOFTWARE", 1.0);
        System();
        User("HKEY_USERS\\S-1-5-21-1004336348-1177238915-682003330-1001", 1.0);
        User("HKEY_USERS\\.DEFAULT", 0.1);
        User("HKEY_USERS\\S-1-5-18", 0.1);
        // Keys created only as the parents of written ones are not counted here.
        std::fprintf(stderr, "gen_registry: %llu key sections, %llu values, %zu files created\n",
                     static_cast<unsigned long long>(keys_),
                     static_cast<unsigned long long>(values_), existing_.size());
    }

private:
    uint32_t Count(double base) { return static_cast<uint32_t>(base * scale_ + 0.5); }

    std::string Guid() {
        char text[40];
        uint64_t a = random_.Next(), b = random_.Next();
        std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%04X-%012llX}", static_cast<uint32_t>(a),
                      static_cast<uint32_t>(a >> 32) & 0xFFFF, static_cast<uint32_t>(a >> 48),
                      static_cast<uint32_t>(b) & 0xFFFF,
                      static_cast<unsigned long long>(b >> 16) & 0xFFFFFFFFFFFFull);
        return text;
    }
    std::string Hex32() {
        char text[40];
        std::snprintf(text, sizeof text, "%016llX%016llX",
                      static_cast<unsigned long long>(random_.Next()),
                      static_cast<unsigned long long>(random_.Next()));
        return text;
    }
    std::string Word() { return kWords[random_.Below(std::size(kWords))]; }
    std::string Noun() { return kNouns[random_.Below(std::size(kNouns))]; }

    // Small files that exist, under Program Files, referenced by most paths.
    void MakeExistingFiles() {
        uint32_t count = Count(3000);
        for (uint32_t i = 0; i < count; ++i) {
            std::string folder = Word() + "\\" + Noun() + std::to_string(i % 97);
            const char* ext = (i % 3 == 0) ? ".dll" : (i % 3 == 1) ? ".exe" : ".ocx";
            std::string windowsPath =
                "C:\\Program Files\\" + folder + "\\file" + std::to_string(i) + ext;
            fs::path host = driveC_ / "Program Files";
            for (size_t start = 0, slash; start <= folder.size(); start = slash + 1) {
                slash = folder.find('\\', start);
                if (slash == std::string::npos) slash = folder.size();
                host /= folder.substr(start, slash - start);
            }
            fs::create_directories(host);
            std::ofstream(host / ("file" + std::to_string(i) + ext)).put('x');
            existing_.push_back(windowsPath);
        }
    }

    // A file reference: an existing file, or (missingPercent of the time) one that is gone.
    std::string FilePath(uint32_t missingPercent) {
        if (random_.Chance(missingPercent)) {
            return "C:\\Program Files\\" + Word() + " Old\\" + Noun() + "\\gone" +
                   std::to_string(random_.Below(50000)) + (random_.Chance(50) ? ".exe" : ".dll");
        }
        return existing_[random_.Below(static_cast<uint32_t>(existing_.size()))];
    }

    static std::string Escape(const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\\' || c == '"') out += '\\';
            out += c;
        }
        return out;
    }

    void Key(const std::string& path) {
        out_ << "\r\n[" << path << "]\r\n";
        ++keys_;
    }
    void Str(const std::string& name, const std::string& data) {
        out_ << (name.empty() ? std::string("@") : "\"" + Escape(name) + "\"") << "=\""
             << Escape(data) << "\"\r\n";
        ++values_;
    }
    void Dword(const std::string& name, uint32_t data) {
        char text[16];
        std::snprintf(text, sizeof text, "%08x", data);
        out_ << "\"" << Escape(name) << "\"=dword:" << text << "\r\n";
        ++values_;
    }
    void Binary(const std::string& name, uint32_t length) {
        out_ << "\"" << Escape(name) << "\"=hex:";
        for (uint32_t i = 0; i < length; ++i) {
            char text[4];
            std::snprintf(text, sizeof text, "%02x", random_.Below(256));
            out_ << (i ? "," : "") << text;
        }
        out_ << "\r\n";
        ++values_;
    }

    void Hardware() {
        std::string base = "HKEY_LOCAL_MACHINE\\HARDWARE\\DESCRIPTION\\System";
        Key(base);
        Str("Identifier", "AT/AT COMPATIBLE");
        for (uint32_t cpu = 0; cpu < 8; ++cpu) {
            Key(base + "\\CentralProcessor\\" + std::to_string(cpu));
            Str("ProcessorNameString", "Generic CPU");
            Dword("~MHz", 2400);
        }
    }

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
            Str("", FilePath(8));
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
            if (i % 8 == 0) progIds.push_back(progId);
        }
        for (const std::string& progId : progIds) {
            Key(root + "\\" + progId);
            Str("", progId + " Document");
            Key(root + "\\" + progId + "\\CLSID");
            Str("", Guid());
            Key(root + "\\" + progId + "\\DefaultIcon");
            Str("", FilePath(10) + ",0");
            Key(root + "\\" + progId + "\\shell\\open\\command");
            Str("", "\"" + FilePath(10) + "\" \"%1\"");
        }
        uint32_t extensions = Count(3000 * share);
        for (uint32_t i = 0; i < extensions; ++i) {
            std::string key = root + "\\.x" + std::to_string(i);
            Key(key);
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
            Key(key);
            Str("", Word() + " Type Library");
            Key(key + "\\0\\win64");
            Str("", FilePath(12));
            Key(key + "\\FLAGS");
            Str("", "0");
            Key(key + "\\HELPDIR");
            Str("", "C:\\Program Files\\" + Word());
        }
    }

    void InstallerComponents() {
        std::string base = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
                           "Installer\\UserData\\S-1-5-18\\Components";
        uint32_t components = Count(110000);
        for (uint32_t i = 0; i < components; ++i) {
            Key(base + "\\" + Hex32());
            uint32_t products = 1 + random_.Below(6);
            for (uint32_t p = 0; p < products; ++p)
                Str(Hex32(), FilePath(10));
        }
    }

    void Uninstall() {
        std::string base =
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
        uint32_t entries = Count(1500);
        for (uint32_t i = 0; i < entries; ++i) {
            std::string folder = FilePath(15);
            Key(base + "\\" + (i % 2 ? Guid() : Word() + Noun() + std::to_string(i)));
            Str("DisplayName", Word() + " " + Noun() + " " + std::to_string(i));
            Str("UninstallString", "\"" + FilePath(15) + "\" /uninstall");
            Str("DisplayIcon", folder);
            Str("Publisher", Word());
            Dword("EstimatedSize", random_.Below(500000));
        }
    }

    void Vendors(const std::string& root, double share) {
        uint32_t vendors = Count(400 * share);
        for (uint32_t v = 0; v < vendors; ++v) {
            std::string vendor = root + "\\" + Word() + std::to_string(v);
            uint32_t products = 1 + random_.Below(4);
            for (uint32_t p = 0; p < products; ++p) {
                std::string product = vendor + "\\" + Noun() + std::to_string(p);
                Key(product);
                Str("InstallDir", FilePath(15));
                Str("Version", std::to_string(1 + random_.Below(20)) + ".0");
                uint32_t settings = random_.Below(25);
                for (uint32_t s = 0; s < settings; ++s) {
                    Key(product + "\\Settings" + std::to_string(s));
                    Str("LastFile", FilePath(20));
                    Dword("Flags", random_.Below(16));
                    Str("Caption", Word() + " " + Noun());
                    for (uint32_t f = 0; f < 3; ++f)
                        Str("File" + std::to_string(f), FilePath(20));
                    if (random_.Chance(20)) Binary("Placement", 44);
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
                Str("ImagePath", FilePath(5));
                Dword("Start", random_.Below(5));
                Dword("Type", 16);
                Key(key + "\\Parameters");
                Str("ServiceDll", FilePath(5));
            }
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
        Key(mui);
        uint32_t muiValues = Count(8000 * share);
        for (uint32_t i = 0; i < muiValues; ++i)
            Str(FilePath(25) + ".FriendlyAppName", Noun());
        std::string explorer = root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
        Key(explorer + "\\RecentDocs");
        for (uint32_t i = 0; i < Count(150 * share); ++i)
            Binary(std::to_string(i), 60);
        Key(explorer + "\\ComDlg32\\OpenSavePidlMRU\\*");
        for (uint32_t i = 0; i < Count(40 * share); ++i)
            Binary(std::to_string(i), 80);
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
        Vendors(root + "\\Software", 0.8 * share);
        Key(root + "\\Control Panel\\Desktop");
        Str("Wallpaper", FilePath(50));
        Key(root + "\\Environment");
        Str("TEMP", "%USERPROFILE%\\AppData\\Local\\Temp");
        std::string run = root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
        Key(run);
        for (uint32_t i = 0; i < Count(20 * share); ++i)
            Str(Noun() + std::to_string(i), "\"" + FilePath(30) + "\" /background");
    }

    std::ofstream& out_;
    fs::path driveC_;
    double scale_;
    Random random_{20240611};
    std::vector<std::string> existing_;
    uint64_t keys_ = 0;
    uint64_t values_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.reg DRIVE_C_FOLDER [SCALE]\n", argv[0]);
        return 2;
    }
    double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    if (!(scale > 0)) {
        std::fprintf(stderr, "gen_registry: SCALE must be a positive number\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "gen_registry: cannot write %s\n", argv[1]);
        return 1;
    }
    fs::create_directories(argv[2]);
    Generator(out, argv[2], scale).Run();
    out.close();
    return out ? 0 : 1;
}
