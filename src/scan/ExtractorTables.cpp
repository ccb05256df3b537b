// The extractor's constant tables.

#include "scan/ExtractorTables.h"

#include <algorithm>

namespace tq {

namespace {

// clang-format off
constexpr std::array<std::string_view, 598> kKnownExtensions = {
    "0", "000", "04", "1", "10", "11", "12", "13", "16", "2", "3", "4", "5", "6", "7", "7z", "8",
    "9", "95", "98", "_", "access", "acl", "acm", "acrodata", "acs", "ad", "adfilt", "adm", "ado",
    "ai", "al", "aliases", "am", "animations", "api", "ar", "as", "asax", "ascx", "asms", "asmx",
    "asp", "aspx", "au", "autoreg", "avi", "aw", "ax", "backup", "backup1", "backup2", "bak",
    "bas", "bat", "bckp", "bdsgroup", "bdsproj", "bin", "bmp", "boot", "box", "bs", "btr", "c",
    "ca_", "cab", "cache", "cat", "cb", "cc", "cch", "cclub", "ccml", "cd", "cdr", "cf", "cfg",
    "cfg-demo", "cfg_l", "cfgz", "chk", "chm", "chm_1031", "chmz", "cidb", "cisco", "cl", "clam",
    "class", "classname", "classpath", "cls", "cmd", "cnt", "cnv", "com", "comments", "conf",
    "config", "cp1250", "cp1251", "cp1253", "cp1254", "cp1256", "cp1257", "cpl", "cpp",
    "creativeproj", "creativetempl", "crl", "crmlog", "cs", "csdproj", "csproj", "css", "csv",
    "ctm", "cur", "cvsignore", "cw", "cxml", "d", "dat", "data", "db", "db-journal", "dbf", "dcr",
    "dds", "de", "def", "default", "defs", "desc", "desklink", "deu", "df", "dfpackage",
    "dgprint", "dgscheme", "dgscheme-web", "dial-machine", "dialog", "dib", "dic", "dicproof",
    "dict", "diff", "dir", "disabled", "disco", "divl", "divx", "diz", "djgpp", "dl_", "dll",
    "dll%252f", "dll_0001", "dll_0001_1033", "dll_0002", "dll_0004_1033", "dll_1031", "dll_1033",
    "dll_1043", "dmsp", "do", "doc", "doc_aq", "dos", "dot", "dotx", "dp", "drv", "ds",
    "ds2party", "ds2radar", "ds_store", "dsfilters", "dsp", "dtd", "dun", "e", "ed", "edb",
    "edml", "elm", "en", "eps", "es", "euc-jp", "euc-kr", "ex_", "exe", "exe-run", "exe_0001",
    "exe_0002_1033", "exe_1033", "exe~", "exp", "exsd", "extra", "f", "favorites", "fb", "fcgi",
    "fd", "fdir", "flt", "flt_1033", "fon", "fp20", "fp30", "fr", "frm", "frx", "fx", "gd", "gid",
    "gif", "gm", "grd", "gthr", "gz", "h", "h0", "h1", "h3", "h_", "hash", "hdmp", "hdr", "hfo",
    "hfx", "hh", "hi", "hl_", "hlp", "hm", "hs", "hta", "htaccess", "htc", "htm", "htm_0001",
    "html", "htt", "ibt", "icm", "icns", "ico", "id", "identcache", "idl", "idx", "iepk", "ilg",
    "image", "ime", "in", "in_", "inc", "index", "inf", "info", "ini", "ini-dist",
    "ini-recommended", "ins", "installlog", "installstate", "inuse", "inx", "iota", "iros", "isp",
    "iss", "isu", "it", "iw", "ix", "ja", "jar", "jardesc", "java", "java1", "java2", "jbf",
    "jnlp", "joboptions", "jp", "jpeg", "jpg", "js", "jsfl", "k", "kc", "ko", "koi8-r", "lang",
    "lc", "lex", "lib", "lic", "licx", "lid", "list", "livereg", "livesubscribe", "liveupdate",
    "ll", "lng", "lnk", "local", "location", "lock", "log", "lqd22", "lst", "m", "mak", "maki",
    "man", "manifest", "map", "mapimail", "mappings", "mar", "markers", "mb", "mc", "mcml", "mdb",
    "mdmp", "mdxf", "mdxt", "me", "media", "meta", "mf", "mfl", "mid", "midicodec", "mk", "mmap",
    "mmat", "mmbas", "mmmp", "mo", "mof", "mots", "mp", "mp3", "mp4", "mpeg", "mpg", "ms", "msc",
    "msf", "msg", "msi", "msstyles", "mst", "mydocs", "nfo", "ni", "nls", "nt", "o", "obj", "ocx",
    "olb", "old", "onetoc", "ott", "packlist", "pc", "pdb", "pdf", "peak", "pf", "ph", "php",
    "pif", "pk", "pl", "platform", "plist", "pm", "pnf", "png", "po", "pod", "policy", "ppt",
    "prc", "pref", "prefs", "projdata", "project", "properties", "ps", "psd", "psod", "pspbrush",
    "pspframe", "pspgradient", "pspimage", "pspscript", "pspshape", "pspstyledline", "psptube",
    "pub", "py", "q1", "qc", "qdat", "qm", "qtch", "qtr", "query", "rar", "rc", "rc2", "rdf",
    "readme", "recordnowsendtoext", "reg", "remotemap", "res", "resources", "resx", "rgs", "rll",
    "rm", "rsp", "rtf", "ru", "s", "sam", "sav", "save", "sc", "scc", "scf", "scr", "sd", "sdb",
    "security", "sh", "shtml", "shw", "sig", "sk", "skin", "skn", "sln", "smil", "snippet", "so",
    "sol", "sql", "sqlj", "src", "state", "strings", "swf", "sy_", "syncinfo", "sys", "t", "tag",
    "targets", "tasks", "tcl", "tdf", "template", "tga", "th", "theme", "tif", "tiff", "tlb",
    "tmp", "tmpl", "tnfo", "toolbaricons", "torrent", "tpl", "trace", "tree", "ts", "tsp", "ttf",
    "txapackage", "txt", "txvclassdiagram20", "txvpck", "type", "uc", "ui", "uninstall", "unix",
    "uprof", "uq", "url", "user", "userprofile", "utf8", "ux", "v2004", "vb", "vbdproj", "vboxlm",
    "vbp", "vbproj", "vbs", "vbsp", "vcpref", "vcproj", "vdhelp", "ver", "version", "version2",
    "vf", "vfsfolder", "vfslnk", "vgdemo", "vm", "vmsd", "vmsg", "vp", "vs", "vsdir", "vsdisco",
    "vspscc", "vstemplate", "vstxml", "vxd", "vxml", "w", "wab~", "wav", "wb2", "we", "webinfo",
    "wizml", "wk4", "wm", "wma", "wmdb", "wmf", "wmv", "wp", "wpc", "wpd", "wpg", "wpl", "ws",
    "wsdl", "wstcref", "wt", "wx", "x", "x updater - eng", "x32", "xa", "xbin", "xcu", "xla",
    "xls", "xm", "xmcd", "xml", "xml_1033", "xp", "xppl", "xpt", "xpwz", "xsd", "xsl", "xslt",
    "xsn_1033", "xsql", "xtra", "yaml", "z", "zd", "zfsendtotarget", "zh", "zh_cn_gb18030",
    "zh_tw", "zh_tw_ms950_hkscs", "zi", "zip", "zl", "zres",
};
// clang-format on
static_assert(std::is_sorted(kKnownExtensions.begin(), kKnownExtensions.end()),
              "binary search needs the byte order");

// In the order the extension guess looks for them. The non-ASCII ones are the Latin-1
// characters of the same names, written as UTF-8.
// clang-format off
constexpr std::array<std::string_view, 40> kExtensionSeparators = {
    " ", "<", ">", "|", ",", ";", ".", ":", "'", "*",
    "\xC2\xA8" /* diaeresis */, "^", "~", "\xC2\xB4" /* acute accent */, "`",
    "\xC2\xBD" /* one half */, "\xC2\xA7" /* section sign */, "!", "\"", "#",
    "\xC2\xA4" /* currency sign */, "%", "&", "/", "(", ")", "=", "?", "@",
    "\xC2\xA3" /* pound sign */, "$", "\xE2\x82\xAC" /* euro sign */, "{", "[", "]", "}",
    "\\", "+", "-", "_"};
// clang-format on

constexpr auto kBadExtensionChars = [] {
    // Sized 39 because kExtensionSeparators holds exactly one "." among its 40 entries; the
    // constant evaluation writes one slot per kept entry, so any change to that count must be made
    // here too.
    std::array<std::string_view, 39> out{};
    size_t n = 0;
    // Copies every separator except the dot, keeping the order in which the extension guess looks
    // for them.
    for (std::string_view c : kExtensionSeparators)
        if (c != ".") out[n++] = c;
    // The lambda is evaluated at compile time, so the array is a constant and BadExtensionChars
    // can be constant-initialised from it.
    return out;
}();

} // namespace

// Matches CommonExtensions index for index, so choosing either table by the case of an extension's
// first letter keeps the same search order ("HTML" before "HTM").
constinit const std::array<std::string_view, 29> CommonExtensionsUpper = {
    "CLASS", "HTML", "JAVA", "JPEG", "MPEG", "JUDE", "EXE", "DLL", "OCX", "VCX",
    "DAT",   "INF",  "INI",  "REG",  "ZIP",  "RAR",  "JAR", "ACE", "BMP", "ICO",
    "TMP",   "JPG",  "GIF",  "MP3",  "AVI",  "TXT",  "DOC", "HTM", "PDF"};

// Returns a view of the static array; the static_assert above keeps it in byte order, so callers
// may binary search it with plain string_view comparison.
std::span<const std::string_view> KnownExtensions() {
    return kKnownExtensions;
}

// Constant-initialised, so other files' static objects may use them.
constinit const TSeparatorSet ExtensionSeparators{kExtensionSeparators};
// Both sets keep a span into a namespace-scope constexpr array that lives for the whole program,
// so the span cannot dangle; their leads_ tables are filled during constant initialisation.
constinit const TSeparatorSet BadExtensionChars{kBadExtensionChars};

// The two entries outside ASCII are whole UTF-8 sequences, the same way the extension separators
// hold them; entries are tried in this order when a candidate is cut.
constinit const std::array<std::string_view, 21> CutSeparators = {
    " ", "%", "-", ";", ".", ",", "+", "&", "$",       "\xC2\xA3" /* pound sign */, "@", "(",
    "{", "[", ")", "}", "]", "=", "'", "^", "\xC2\xA8" /* diaeresis */};

// These are relative names below a Bin folder, written with backslash separators.
constinit const std::array<std::string_view, 17> MailClientFiles = {
    "Bin\\ImSpool.dll", "Bin\\ImFeat.dll",  "Bin\\ImFoldrs.dll", "Bin\\ImParser.dll",
    "Bin\\ImTools.dll", "Bin\\ImView.dll",  "Bin\\ImSupp.dll",   "Bin\\ImMangr.dll",
    "Bin\\ImImprt.dll", "Bin\\ImNotfy.dll", "Bin\\ImAnim.dll",   "Bin\\ImBook.dll",
    "Bin\\ImServ.dll",  "Bin\\ImShExt.dll", "Bin\\ImpCnt.exe",   "Bin\\IncMail.exe",
    "Bin\\ImPackr.exe"};

// Returns the length of the first entry, in table order, that starts at offset. E.g. in "è" (bytes
// C3 A8) neither byte starts any separator, so the diaeresis (C2 A8) never matches the trailing
// A8.
size_t TSeparatorSet::MatchAt(std::string_view text, size_t offset) const {
    // leads_ rejects most bytes with a single table read; an offset at or past the end yields 0
    // instead of reading out of range.
    if (offset >= text.size() || !leads_[static_cast<unsigned char>(text[offset])]) return 0;
    // compare clips the substring at the end of text, so a truncated sequence, such as a lone lead
    // byte C2 as the last byte, does not match the two-byte entry.
    for (std::string_view c : characters_)
        if (text.compare(offset, c.size(), c) == 0) return c.size();
    // Zero doubles as "no separator here", so no entry may be empty; the constructor also reads
    // each entry's first byte.
    return 0;
}

// Walks byte by byte. The lead bytes are ASCII, C2 and E2, never UTF-8 continuation bytes, so a
// match only starts at a character boundary. E.g. "ab;c" returns 2.
size_t TSeparatorSet::FindFirst(std::string_view text) const {
    for (size_t i = 0; i < text.size(); ++i)
        if (MatchAt(text, i) != 0) return i;
    // Returned when text is empty or holds none of the separators.
    return std::string_view::npos;
}

} // namespace tq
