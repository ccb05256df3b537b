// Turns a registry export (such as bench_gen_registry's) into the hive files of a Windows
// volume, for measuring scans of hive files against walks of them (Linux build):
//   bench_gen_hives BIG.reg VOLUME
// writes VOLUME/Windows/System32/config/{SOFTWARE,SYSTEM,DEFAULT} and each user's
// VOLUME/Users/User<N>/NTUSER.DAT and AppData/Local/Microsoft/Windows/UsrClass.dat, and
// names the users in SOFTWARE's ProfileList.
#if __has_include(<hivex.h>)

#include <hivex.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "registry/MemoryRegistryStore.h"
#include "registry/RegFile.h"
#include "../tests/support/HiveFixture.h"

namespace {

using namespace tq;

// Copies the key below root\path with everything in it into the hive node.
void CopyTree(RegistryStore& store, RegKey key, hive_h* h, hive_node_h node) {
    // Values are first gathered into parallel vectors, so that every name and data buffer is
    // complete before any pointer to it is taken.
    std::vector<std::string> names;
    std::vector<std::vector<std::uint8_t>> datas;
    std::vector<std::uint32_t> types;
    std::string name;
    std::uint32_t type = 0;
    RegBytes data;
    // Enumeration stops at the first index that does not return kErrorSuccess; that end is normal.
    for (std::uint32_t i = 0; store.EnumValue(key, i, name, &type, &data) == kErrorSuccess; ++i) {
        names.push_back(name);
        types.push_back(type);
        datas.push_back(data);
    }
    // The hive_set_value entries are built only after the vectors have stopped growing; while a
    // vector still grows it can move its strings and buffers, and pointers taken earlier would
    // then dangle.
    std::vector<hive_set_value> values;
    for (size_t i = 0; i < names.size(); ++i)
        values.push_back({names[i].data(), static_cast<hive_type>(types[i]), datas[i].size(),
                          reinterpret_cast<char*>(datas[i].data())});
    // A single call sets all of the node's values; a key without values skips the call.
    if (!values.empty()) hivex_node_set_values(h, node, values.size(), values.data(), 0);
    // Subkeys are copied depth-first. A subkey that cannot be opened is skipped together with its
    // tree, and one whose hive node cannot be added is closed without being copied.
    for (std::uint32_t i = 0; store.EnumKey(key, i, name) == kErrorSuccess; ++i) {
        RegKey kid = kNoKey;
        if (store.OpenKey(key, name, kKeyRead, kid) != kErrorSuccess) continue;
        const hive_node_h added = hivex_node_add_child(h, node, name.c_str());
        if (added) CopyTree(store, kid, h, added);
        store.CloseKey(kid);
    }
}

// Writes the tree under root\path as the whole content of a new empty hive at file, creating the
// parent folders first. It returns false when the empty hive cannot be written, the key does not
// exist, hivex cannot open the hive, or the commit fails.
bool WriteHiveOf(RegistryStore& store, RegKey root, const std::string& path,
                 const std::string& file) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (!tq::test::WriteEmptyHive(file)) return false;
    RegKey key = kNoKey;
    if (store.OpenKey(root, path, kKeyRead, key) != kErrorSuccess) return false;
    hive_h* h = hivex_open(file.c_str(), HIVEX_OPEN_WRITE);
    if (!h) return false;
    CopyTree(store, key, h, hivex_root(h));
    store.CloseKey(key);
    // A null file name commits back to the file that was opened. The handle is closed even when
    // the commit fails, and the size is printed either way.
    const bool ok = hivex_commit(h, nullptr, 0) == 0;
    hivex_close(h);
    std::printf("%s: %llu bytes\n", file.c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(file)));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_gen_hives BIG.reg VOLUME\n");
        return 2;
    }
    MemoryRegistryStore store;
    std::string error;
    // The command-line path is in host form and is converted before the import.
    if (!ImportRegFile(store, platform::FromHostPath(argv[1]), error)) {
        std::fprintf(stderr, "bench_gen_hives: %s\n", error.c_str());
        return 1;
    }
    const std::string volume = argv[2];
    std::vector<std::string> users;
    RegKey usersKey = kHKeyUsers;
    std::string name;
    // Users are the HKEY_USERS subkeys that start with S-1-5-21-, except their _Classes siblings,
    // so .DEFAULT and S-1-5-18 are left out. The first user found becomes User1, the second User2.
    for (std::uint32_t i = 0; store.EnumKey(usersKey, i, name) == kErrorSuccess; ++i)
        if (name.rfind("S-1-5-21-", 0) == 0 && name.find("_Classes") == std::string::npos)
            users.push_back(name);
    // The profiles, where a volume's scan looks for them.
    for (size_t i = 0; i < users.size(); ++i) {
        // The deleter does nothing because the store lives on main's stack; the registry object
        // only borrows it.
        TFastRegistry profile(std::shared_ptr<RegistryStore>(&store, [](RegistryStore*) {}));
        // The key is created if it is missing. ProfileImagePath names the same User<N> folder that
        // the loop below writes NTUSER.DAT into, so the scan can find each hive through it.
        if (profile.OpenKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"
                            "ProfileList\\" +
                                users[i],
                            true))
            profile.WriteExpandString("ProfileImagePath",
                                      "%SystemDrive%\\Users\\User" + std::to_string(i + 1));
    }
    const std::string config = volume + "/Windows/System32/config/";
    // Evaluation stops at the first hive that fails; the user loop then does not run, because it
    // also tests ok.
    bool ok = WriteHiveOf(store, kHKeyLocalMachine, "SOFTWARE", config + "SOFTWARE") &&
              WriteHiveOf(store, kHKeyLocalMachine, "SYSTEM", config + "SYSTEM") &&
              WriteHiveOf(store, kHKeyUsers, ".DEFAULT", config + "DEFAULT");
    for (size_t i = 0; ok && i < users.size(); ++i) {
        const std::string home = volume + "/Users/User" + std::to_string(i + 1) + "/";
        ok = WriteHiveOf(store, kHKeyUsers, users[i], home + "NTUSER.DAT");
        // UsrClass.dat is written only when the user has a _Classes key. The key is opened just to
        // check that it exists, then closed again.
        RegKey classes = kNoKey;
        if (ok &&
            store.OpenKey(kHKeyUsers, users[i] + "_Classes", kKeyRead, classes) == kErrorSuccess) {
            store.CloseKey(classes);
            ok = WriteHiveOf(store, kHKeyUsers, users[i] + "_Classes",
                             home + "AppData/Local/Microsoft/Windows/UsrClass.dat");
        }
    }
    return ok ? 0 : 1;
}

#else
// Without hivex no hives can be written, and the tool exits with the same code as for a usage
// error.
int main() {
    return 2;
}
#endif
