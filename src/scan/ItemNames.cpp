/*
 * Turns a registry key's name into the name under which the merged views show it, rewriting the
 * exact and the shown name together so both get the same lead. Rename works in a fixed order.
 * First, the 32-bit WOW6432Node names of shared software and class keys become their 64-bit names.
 * Then the current user's hive under HKEY_USERS becomes HKEY_CURRENT_USER. Last, the user's and
 * the machine's classes become HKEY_CLASSES_ROOT, so each step's output feeds the next. The
 * current user's SID is looked up once from the store and kept, while the user's class keys are
 * read from the store on each call.
 */
#include "scan/ItemNames.h"

#include <array>

#include "platform/CaseFold.h"
#include "registry/CurrentUserTwin.h"
#include "registry/FastRegistry.h"

namespace tq {
namespace {

// These leads are compared through LeadLength, so their letter case in a key does not matter.
// Rewrite writes these exact spellings into both names.
constexpr std::string_view kMachine = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";
constexpr std::string_view kCurrentUser = "HKEY_CURRENT_USER";
constexpr std::string_view kUsers = "HKEY_USERS";

// The keys below HKEY_LOCAL_MACHINE\Software that the two views share: the 32-bit name
// (below Software\WOW6432Node) is a link to the 64-bit key. The list Windows documents for
// its registry redirector, which Wine's prefixes link alike.
constexpr std::array<std::string_view, 49> kSharedSoftwareKeys = {
    "Microsoft\\Clients",
    "Microsoft\\COM3",
    "Microsoft\\Cryptography\\Calais\\Current",
    "Microsoft\\Cryptography\\Calais\\Readers",
    "Microsoft\\Cryptography\\Services",
    "Microsoft\\CTF\\SystemShared",
    "Microsoft\\CTF\\TIP",
    "Microsoft\\DFS",
    "Microsoft\\Driver Signing",
    "Microsoft\\EnterpriseCertificates",
    "Microsoft\\EventSystem",
    "Microsoft\\MSMQ",
    "Microsoft\\Non-Driver Signing",
    "Microsoft\\Notepad\\DefaultFonts",
    "Microsoft\\OLE",
    "Microsoft\\RAS",
    "Microsoft\\RPC",
    "Microsoft\\Shared Tools\\MSInfo",
    "Microsoft\\SystemCertificates",
    "Microsoft\\TermServLicensing",
    "Microsoft\\Transaction Server",
    "Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cursors\\Schemes",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\KindMap",
    "Microsoft\\Windows\\CurrentVersion\\Group Policy",
    "Microsoft\\Windows\\CurrentVersion\\Policies",
    "Microsoft\\Windows\\CurrentVersion\\PreviewHandlers",
    "Microsoft\\Windows\\CurrentVersion\\Setup",
    "Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations",
    "Microsoft\\Windows NT\\CurrentVersion\\Console",
    "Microsoft\\Windows NT\\CurrentVersion\\FontDpi",
    "Microsoft\\Windows NT\\CurrentVersion\\FontLink",
    "Microsoft\\Windows NT\\CurrentVersion\\FontMapper",
    "Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
    "Microsoft\\Windows NT\\CurrentVersion\\Gre_Initialize",
    "Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options",
    "Microsoft\\Windows NT\\CurrentVersion\\LanguagePack",
    "Microsoft\\Windows NT\\CurrentVersion\\NetworkCards",
    "Microsoft\\Windows NT\\CurrentVersion\\Perflib",
    "Microsoft\\Windows NT\\CurrentVersion\\Ports",
    "Microsoft\\Windows NT\\CurrentVersion\\Print",
    "Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
    "Microsoft\\Windows NT\\CurrentVersion\\Time Zones",
    "Policies",
    "RegisteredApplications",
    "Registered Applications",
};

// Subkeys of the machine's classes that the 32-bit view shares (Classes\WOW6432Node\X is a
// link to Classes\X).
constexpr std::array<std::string_view, 3> kSharedClassKeys = {"AppID", "Protocols", "TypeLib"};

// Does path begin with the components of lead (ignoring case)? Returns the length of the
// matched part (0: no match).
size_t LeadLength(std::string_view path, std::string_view lead) {
    // A lead matches only on a component boundary. "HKEY_USERS" matches "hkey_users\S" and
    // "HKEY_USERS", but not "HKEY_USERS_X".
    if (path.size() < lead.size() || !EqualsIgnoreAsciiCase(path.substr(0, lead.size()), lead))
        return 0;
    if (path.size() > lead.size() && path[lead.size()] != '\\') return 0;
    // An exact match also returns the lead's length, so callers that need something below the lead
    // check the path's size themselves.
    return lead.size();
}

// Replaces the first `components` components of text with `with`.
void ReplaceLead(std::string& text, size_t components, std::string_view with) {
    // Walks `components` backslashes. With "HKEY_USERS\S-1\Software" and 2, `at` stops on the
    // backslash before "Software". The replace keeps that backslash and gives
    // "HKEY_CURRENT_USER\Software".
    size_t from = 0;
    size_t at = 0;
    for (size_t n = 0; n < components; ++n) {
        at = text.find('\\', from);
        // The text has no more components than asked for, so the whole text becomes `with`. For
        // example, "HKEY_USERS\S-1" with 2 gives just the new lead.
        if (at == std::string::npos) {
            text.assign(with);
            return;
        }
        from = at + 1;
    }
    text.replace(0, at, with);
}

// Both names get the same lead: `components` of them replaced with `with`.
void Rewrite(std::string& exactKey, std::string& shownKey, size_t components,
             std::string_view with) {
    // Components are counted in each name separately, so both names must begin with the same
    // number of lead components for the rewrite to line up.
    ReplaceLead(exactKey, components, with);
    ReplaceLead(shownKey, components, with);
}

} // namespace

// Takes a path below HKEY_LOCAL_MACHINE without its leading backslash.
// "Software\WOW6432Node\Microsoft\RPC\X" gives "Software\Microsoft\RPC\X". The WOW6432Node key
// itself, a path outside it, or a key missing from the shared list gives an empty string.
std::string SharedViewName(std::string_view machinePath) {
    constexpr std::string_view kWow = "Software\\WOW6432Node";
    const size_t wow = LeadLength(machinePath, kWow);
    if (wow == 0 || machinePath.size() == wow) return {};
    const std::string_view below = machinePath.substr(wow + 1);
    for (std::string_view shared : kSharedSoftwareKeys)
        if (LeadLength(below, shared) != 0) return "Software\\" + std::string(below);
    return {};
}

TItemNames::TItemNames(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

// Takes a key below HKEY_USERS and keeps the text after its first backslash as the SID. A text
// with no backslash leaves the SID empty. Either way the user counts as known, so the store is not
// searched again.
void TItemNames::SetCurrentUser(std::string usersKey) {
    userKnown_ = true;
    const size_t slash = usersKey.find('\\');
    userSid_ = slash == std::string::npos ? std::string() : usersKey.substr(slash + 1);
}

// Only the first call, and only when SetCurrentUser was never called, searches the store through
// FindCurrentUserTwin.
const std::string& TItemNames::CurrentUserSid() {
    if (!userKnown_) SetCurrentUser(FindCurrentUserTwin(store_));
    return userSid_;
}

// Opens the user's class key of the same name through a fresh TFastRegistry on every call. That
// costs one store lookup for each machine class key renamed.
bool TItemNames::UserClassesHold(std::string_view rest) {
    TFastRegistry registry(store_);
    return registry.OpenExactKey(
        std::string(kCurrentUser) + "\\Software\\Classes\\" + std::string(rest), true);
}

void TItemNames::Rename(std::string& exactKey, std::string& shownKey) {
    // The 32-bit view's names of shared keys.
    if (LeadLength(exactKey, kMachine) != 0) {
        const std::string_view below = std::string_view(exactKey).substr(kMachine.size());
        // Skips the backslash after HKEY_LOCAL_MACHINE. The four components HKEY_LOCAL_MACHINE,
        // Software, WOW6432Node and Classes give way to the machine's Classes\WOW6432Node. So
        // "...\SOFTWARE\Wow6432Node\Classes\AppID\X" becomes
        // "HKEY_LOCAL_MACHINE\Software\Classes\WOW6432Node\AppID\X".
        if (LeadLength(below.substr(below.empty() ? 0 : 1), "Software\\WOW6432Node\\Classes"))
            Rewrite(exactKey, shownKey, 4, "HKEY_LOCAL_MACHINE\\Software\\Classes\\WOW6432Node");
        else if (below.size() > 1) {
            const std::string shared = SharedViewName(below.substr(1));
            // The three components HKEY_LOCAL_MACHINE, Software and WOW6432Node give way to
            // HKEY_LOCAL_MACHINE\Software. The computed name is tested only for being empty.
            if (!shared.empty()) Rewrite(exactKey, shownKey, 3, "HKEY_LOCAL_MACHINE\\Software");
        }
        // This loop runs after the rewrite above, so it sees the Classes\WOW6432Node form. The
        // earlier example then drops WOW6432Node and ends as
        // "HKEY_LOCAL_MACHINE\Software\Classes\AppID\X".
        for (std::string_view key : kSharedClassKeys) {
            const std::string lead =
                "HKEY_LOCAL_MACHINE\\Software\\Classes\\WOW6432Node\\" + std::string(key);
            if (LeadLength(exactKey, lead) != 0)
                Rewrite(exactKey, shownKey, 4, "HKEY_LOCAL_MACHINE\\Software\\Classes");
        }
    }
    // Handles the merged view's own 32-bit names: "HKEY_CLASSES_ROOT\WOW6432Node\TypeLib\X" loses
    // WOW6432Node.
    for (std::string_view key : kSharedClassKeys)
        if (LeadLength(exactKey, "HKEY_CLASSES_ROOT\\WOW6432Node\\" + std::string(key)) != 0)
            Rewrite(exactKey, shownKey, 2, kClassesRoot);

    // The current user's hive under HKEY_USERS is HKEY_CURRENT_USER.
    if (LeadLength(exactKey, kUsers) != 0 && exactKey.size() > kUsers.size() + 1) {
        // Only keys below HKEY_USERS ask for the SID, so a scan that never meets them never
        // searches the store. With an empty SID, nothing here is renamed.
        const std::string& sid = CurrentUserSid();
        if (!sid.empty()) {
            const std::string users = std::string(kUsers) + "\\" + sid;
            // "HKEY_USERS\<sid>_Classes\.txt" becomes "HKEY_CURRENT_USER\Software\Classes\.txt"
            // here, and then "HKEY_CLASSES_ROOT\.txt" in the step below. Other users' hives keep
            // their names.
            if (LeadLength(exactKey, users + "_Classes") != 0)
                Rewrite(exactKey, shownKey, 2, "HKEY_CURRENT_USER\\Software\\Classes");
            else if (LeadLength(exactKey, users) != 0)
                Rewrite(exactKey, shownKey, 2, kCurrentUser);
        }
    }

    // Classes shown by HKEY_CLASSES_ROOT: the user's always, the machine's where the user
    // has no key of that name (the machine's key is hidden then, an item of its own).
    constexpr std::string_view kUserClasses = "HKEY_CURRENT_USER\\Software\\Classes";
    constexpr std::string_view kMachineClasses = "HKEY_LOCAL_MACHINE\\Software\\Classes";
    // The size test leaves the Classes key itself under its own name and renames only keys below
    // it.
    if (LeadLength(exactKey, kUserClasses) != 0 && exactKey.size() > kUserClasses.size()) {
        Rewrite(exactKey, shownKey, 3, kClassesRoot);
    } else if (LeadLength(exactKey, kMachineClasses) != 0 &&
               exactKey.size() > kMachineClasses.size() &&
               !UserClassesHold(std::string_view(exactKey).substr(kMachineClasses.size() + 1))) {
        // This is reached only when the user has no key of that name. Otherwise the machine key
        // keeps its HKEY_LOCAL_MACHINE name, being hidden behind the user's key in
        // HKEY_CLASSES_ROOT.
        Rewrite(exactKey, shownKey, 3, kClassesRoot);
    }
}

} // namespace tq
