/*
 * Turns the raw bytes of a .reg file into UTF-8 text and applies parsed content to a
 * RegistryStore. ImportRegFile chains the steps: it reads the whole file, then ParseRegText (which
 * calls DecodeRegFileText) builds a RegFileContent, and then ApplyRegContent walks its keys in
 * file order. ApplyRegContent deletes the tree of each [-key] entry and creates or opens every
 * other key before writing or deleting its values. Any failure sets error and stops at once, so
 * changes made before it stay in the store.
 */
#include "registry/RegFile.h"

#include "platform/System.h"
#include "platform/RegKeyOwner.h"
#include "platform/Utf.h"
#include "registry/FastRegistry.h"
#include "registry/RegFileText.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

using namespace regtext;

// Display form of a key for error texts: the root's long name, then a backslash and the path,
// unless the key is the root itself.
std::string KeyText(const RegFileKey& key) {
    return RootKeyToText(key.root) + (key.path.empty() ? "" : "\\" + key.path);
}

} // namespace

std::string DecodeRegFileText(std::string_view bytes) {
    // A UTF-16LE BOM (FF FE) decides the encoding for the whole file, and the line-by-line
    // decoding below is not used then.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return Utf16LeToUtf8(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Line by line, so that one byte that is not UTF-8 changes how its own line reads and
    // leaves the names on every other line alone.
    std::string text;
    text.reserve(bytes.size());
    // Each line goes to EightBitText without its break character, which is copied as it stands, so
    // a CRLF pair keeps both bytes. The loop also handles an empty last line after a final break.
    for (size_t start = 0;;) {
        // (find_first_of would call memchr once per character.)
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        text += EightBitText(bytes.substr(start, end - start));
        if (end == bytes.size()) break;
        text += bytes[end];
        start = end + 1;
    }
    return text;
}

bool ApplyRegContent(RegistryStore& store, const RegFileContent& content, std::string& error) {
    // TFastRegistry deletes whole trees; it only borrows the store here.
    std::shared_ptr<RegistryStore> borrowed(std::shared_ptr<RegistryStore>(), &store);
    for (const RegFileKey& key : content.keys) {
        if (key.remove) {
            TFastRegistry reg(borrowed);
            reg.SetRootKey(key.root);
            std::string path = "\\" + key.path;
            // A key that does not exist counts as already deleted; only a failed DeleteKey on an
            // existing key stops the import.
            if (reg.KeyExists(path) && !reg.DeleteKey(path)) {
                error = "cannot delete " + KeyText(key);
                return false;
            }
            continue;
        }
        TRegKeyOwner handle;
        RegResult r = TRegKeyOwner::Create(store, key.root, key.path, kKeyAllAccess, handle);
        if (r != kErrorSuccess) {
            error = "cannot create " + KeyText(key) + " (error " + std::to_string(r) + ")";
            return false;
        }
        for (const RegFileValue& v : key.values) {
            r = v.remove ? store.DeleteValue(handle.Get(), v.name)
                         : store.SetValue(handle.Get(), v.name, v.type, v.data.data(),
                                          static_cast<std::uint32_t>(v.data.size()));
            // Deleting a value that is not there is no error, just as with keys above.
            if (r != kErrorSuccess && !(v.remove && r == kErrorFileNotFound)) {
                error = "cannot write the value \"" + v.name + "\" of " + KeyText(key) +
                        " (error " + std::to_string(r) + ")";
                return false;
            }
        }
    }
    return true;
}

bool ImportRegFile(RegistryStore& store, std::string_view fileName, std::string& error) {
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes)) {
        error = "cannot read " + std::string(fileName);
        return false;
    }
    RegFileContent content;
    return ParseRegText(bytes, fileName, content, error) && ApplyRegContent(store, content, error);
}
std::string EncodeRegFileText(std::string_view utf8Text) {
    return "\xFF\xFE" + regtext::Utf8ToUtf16Le(utf8Text);
}

} // namespace tq
