#include "gui/wnd/VersionResource.h"

#include <cstdio>
#include <vector>

#include "platform/Utf.h"

#ifndef TQ_VERSION
#define TQ_VERSION "0"
#endif

namespace tq::gui {

namespace {

std::string QueryText(std::vector<char>& block, const std::wstring& path) {
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value || length == 0)
        return {};
    // The length counts the terminating null, which is dropped here.
    return platform::Narrow(std::wstring_view(static_cast<const wchar_t*>(value), length - 1));
}

} // namespace

TVersionTexts ReadVersionTexts(HMODULE module) {
    if (!module) module = ::GetModuleHandleW(nullptr);
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    if (!found) return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    if (!data || size == 0) return {};
    // VerQueryValue may write into the block: it gets a copy, never the mapped resource.
    std::vector<char> block(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    // The copy is doubled in size, leaving room past the resource's bytes.
    block.resize(block.size() * 2);
    struct TTranslation {
        WORD Language, CodePage;
    };
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < sizeof(TTranslation))
        return {};
    // Only the first translation is used; any others are ignored.
    const TTranslation first = *static_cast<const TTranslation*>(value);
    wchar_t prefix[64];
    // For language 0x0409 and code page 0x04B0 this gives "\StringFileInfo\040904b0\".
    std::swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", first.Language, first.CodePage);
    TVersionTexts texts;
    texts.ProductName = QueryText(block, std::wstring(prefix) + L"ProductName");
    texts.ProductVersion = QueryText(block, std::wstring(prefix) + L"ProductVersion");
    texts.Copyright = QueryText(block, std::wstring(prefix) + L"LegalCopyright");
    return texts;
}

std::string ProgramVersion() {
    const std::string version = ReadVersionTexts().ProductVersion;
    // An empty resource version falls back to TQ_VERSION, which is "0" when the build defines
    // none.
    return version.empty() ? std::string(TQ_VERSION) : version;
}

} // namespace tq::gui
