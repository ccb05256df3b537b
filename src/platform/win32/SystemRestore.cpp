// System Restore through srclient.dll, loaded from System32 by its full path at the first
// call (it is not one of Windows' KnownDLLs, and Windows Server has none), and the restore
// points through the management interface's SystemRestore class (root\default). Nothing
// here changes System Restore's settings: it is never switched on, and its frequency limit
// is left as Windows keeps it.

#include <windows.h>

#include <aclapi.h>
#include <objbase.h>
#include <oleauto.h>
#include <srrestoreptapi.h>
#include <wbemidl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>

#include "platform/SystemRestore.h"
#include "platform/Utf.h"
#include "platform/win32/WinHandles.h"

#ifndef COM_RIGHTS_EXECUTE_LOCAL
#define COM_RIGHTS_EXECUTE_LOCAL 2
#endif

namespace tq::platform {

namespace {

// Each closer gives the value UniqueHandle treats as owning nothing and the call that releases an
// owned one.
struct LibraryCloser {
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE module) { ::FreeLibrary(module); }
};
struct LocalMemoryCloser {
    static HLOCAL Invalid() { return nullptr; }
    static void Close(HLOCAL memory) { ::LocalFree(memory); }
};
template <typename T> struct ComCloser {
    static T* Invalid() { return nullptr; }
    // Each owner holds exactly the one reference that the creating call handed out, and Release
    // gives it back.
    static void Close(T* object) { object->Release(); }
};
template <typename T> using ComOwner = UniqueHandle<T*, ComCloser<T>>;
struct BstrCloser {
    static BSTR Invalid() { return nullptr; }
    static void Close(BSTR text) { ::SysFreeString(text); }
};
using UniqueBstr = UniqueHandle<BSTR, BstrCloser>;

// A VARIANT cleared when it goes.
struct TVariant {
    VARIANT Value;
    // VariantInit marks the value as empty, so VariantClear is harmless on a variant that was
    // never filled.
    TVariant() { ::VariantInit(&Value); }
    ~TVariant() { ::VariantClear(&Value); }
    // A copy would clear the same VARIANT twice.
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
};

std::string HresultText(HRESULT hr) {
    char text[16];
    // The HRESULT is printed as its 32 bits in eight upper-case hex digits, for example
    // 0x80004005.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// COM on the calling thread for the length of one call. A thread that already has an
// apartment of another kind (RPC_E_CHANGED_MODE) keeps it; it serves as well.
class TComScope {
public:
    TComScope() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~TComScope() {
        // Only a successful initialise (S_OK or S_FALSE) added a reference, so only that one is
        // balanced.
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    TComScope(const TComScope&) = delete;
    TComScope& operator=(const TComScope&) = delete;
    // RPC_E_CHANGED_MODE counts as ready: the thread already has COM, only of the other apartment
    // kind.
    bool Ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

// System Restore's service calls back into the process that asks it for a restore point,
// as LocalSystem (or LocalService, NetworkService): the process's COM security must let
// those accounts in, with packet privacy, before the first call. It can be set once per
// process; when something set it before (the shell may have), that stays
// (RPC_E_TOO_LATE) and a refusal shows in the call's own answer.
HRESULT SetComSecurity() {
    // The descriptor, the SIDs and the ACL all live on this function's stack or are owned here.
    // They are only needed until CoInitializeSecurity returns.
    SECURITY_DESCRIPTOR descriptor{};
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION))
        return HRESULT_FROM_WIN32(::GetLastError());
    // Administrators has to stay first, because sids[0] becomes the descriptor's owner and group
    // below.
    constexpr WELL_KNOWN_SID_TYPE kAllowed[] = {WinBuiltinAdministratorsSid, WinLocalServiceSid,
                                                WinNetworkServiceSid, WinSelfSid,
                                                WinLocalSystemSid};
    constexpr size_t kCount = std::size(kAllowed);
    // SECURITY_MAX_SID_SIZE holds any SID, and the alignment keeps the bytes usable where the
    // system reads them as a SID structure.
    struct alignas(8) TSid {
        BYTE Bytes[SECURITY_MAX_SID_SIZE];
    };
    std::array<TSid, kCount> sids{};
    std::array<EXPLICIT_ACCESSW, kCount> access{};
    // Every listed account gets the right to call into the process, locally and in general.
    // SET_ACCESS makes this entry that trustee's only grant.
    for (size_t i = 0; i < kCount; ++i) {
        DWORD size = SECURITY_MAX_SID_SIZE;
        if (!::CreateWellKnownSid(kAllowed[i], nullptr, sids[i].Bytes, &size))
            return HRESULT_FROM_WIN32(::GetLastError());
        access[i].grfAccessPermissions = COM_RIGHTS_EXECUTE | COM_RIGHTS_EXECUTE_LOCAL;
        access[i].grfAccessMode = SET_ACCESS;
        access[i].grfInheritance = NO_INHERITANCE;
        access[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access[i].Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
        // With TRUSTEE_IS_SID, ptstrName carries a pointer to the SID rather than a name, and the
        // cast is how the structure takes it.
        access[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i].Bytes);
    }
    PACL acl = nullptr;
    // The ACL is built from these entries alone, with no old ACL. The system allocates it, and
    // aclOwner frees it with LocalFree on every return.
    const DWORD made = ::SetEntriesInAclW(static_cast<ULONG>(kCount), access.data(), nullptr, &acl);
    if (made != ERROR_SUCCESS) return HRESULT_FROM_WIN32(made);
    const UniqueHandle<HLOCAL, LocalMemoryCloser> aclOwner(acl);
    PSID administrators = sids[0].Bytes;
    if (!::SetSecurityDescriptorOwner(&descriptor, administrators, FALSE) ||
        !::SetSecurityDescriptorGroup(&descriptor, administrators, FALSE) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
        return HRESULT_FROM_WIN32(::GetLastError());
    // An authentication-service count of -1 lets COM choose the services. Incoming calls must use
    // packet privacy, and servers called from here may learn the caller's identity but not act as
    // it.
    return ::CoInitializeSecurity(&descriptor, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                  RPC_C_IMP_LEVEL_IDENTIFY, nullptr,
                                  EOAC_DISABLE_AAA | EOAC_NO_CUSTOM_MARSHAL, nullptr);
}

void EnsureComSecurity() {
    static std::once_flag once;
    // call_once makes one attempt per process, even when two threads call at the same time. Its
    // result is dropped and never retried, because a refusal shows in the answer of the call that
    // follows.
    std::call_once(once, [] { SetComSecurity(); });
}

std::string PropertyText(IWbemClassObject& object, const wchar_t* name) {
    TVariant value;
    // A property that cannot be read comes back as empty text.
    if (FAILED(object.Get(name, 0, &value.Value, nullptr, nullptr))) return {};
    // The value is turned into text in place whatever its type, so numbers and dates also arrive
    // as text. A value that cannot be converted gives empty text.
    if (FAILED(::VariantChangeType(&value.Value, &value.Value, 0, VT_BSTR)) || !value.Value.bstrVal)
        return {};
    // SysStringLen bounds the text by the BSTR's stored length rather than by a search for zero.
    return Narrow(std::wstring_view(value.Value.bstrVal, ::SysStringLen(value.Value.bstrVal)));
}

class Win32SystemRestore final : public SystemRestore {
public:
    bool ListRestorePoints(std::vector<TRestorePoint>& points, std::string& why) override {
        points.clear();
        // The scope is declared before every COM owner, so it is destroyed after all of them are
        // released, on every return path.
        const TComScope com;
        if (!com.Ready()) {
            why = "COM could not be started (" + HresultText(com.Result()) + ")";
            return false;
        }
        // The security has to be in place before ConnectServer, the first call that can reach
        // another process.
        EnsureComSecurity();
        IWbemLocator* locatorRaw = nullptr;
        HRESULT hr = ::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IWbemLocator, reinterpret_cast<void**>(&locatorRaw));
        // The owner is made before the check. On failure the pointer is still null and nothing is
        // released.
        const ComOwner<IWbemLocator> locator(locatorRaw);
        if (FAILED(hr)) return Failed(why, "the management service cannot be reached", hr);
        const UniqueBstr space(::SysAllocString(L"ROOT\\DEFAULT"));
        IWbemServices* servicesRaw = nullptr;
        hr = locator.Get()->ConnectServer(space.Get(), nullptr, nullptr, nullptr, 0, nullptr,
                                          nullptr, &servicesRaw);
        const ComOwner<IWbemServices> services(servicesRaw);
        if (FAILED(hr)) return Failed(why, "root\\default cannot be opened", hr);
        ::CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                            RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr,
                            EOAC_NONE);
        const UniqueBstr language(::SysAllocString(L"WQL"));
        const UniqueBstr query(::SysAllocString(
            L"SELECT SequenceNumber, CreationTime, Description FROM SystemRestore"));
        IEnumWbemClassObject* rowsRaw = nullptr;
        hr = services.Get()->ExecQuery(language.Get(), query.Get(),
                                       WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                       nullptr, &rowsRaw);
        const ComOwner<IEnumWbemClassObject> rows(rowsRaw);
        if (FAILED(hr)) return Failed(why, "the restore points cannot be listed", hr);
        // Each Next waits up to 30 seconds for one row.
        constexpr LONG kWaitMs = 30000;
        for (;;) {
            IWbemClassObject* rowRaw = nullptr;
            ULONG got = 0;
            hr = rows.Get()->Next(kWaitMs, 1, &rowRaw, &got);
            const ComOwner<IWbemClassObject> row(rowRaw);
            if (FAILED(hr)) return Failed(why, "the restore points cannot be listed", hr);
            // No row means the end of the list. This also covers a timeout that delivered nothing.
            if (got == 0) break;
            TRestorePoint point;
            // strtoll gives 0 for empty or non-numeric text.
            point.Sequence =
                std::strtoll(PropertyText(*row.Get(), L"SequenceNumber").c_str(), nullptr, 10);
            point.CreationTime = PropertyText(*row.Get(), L"CreationTime");
            point.Description = PropertyText(*row.Get(), L"Description");
            points.push_back(std::move(point));
            // A timeout that still delivered a row keeps that row in points but ends the call as a
            // failure.
            if (hr == WBEM_S_TIMEDOUT) return Failed(why, "the restore points did not come", hr);
        }
        return true;
    }

    TRestorePointAnswer BeginSystemChange(std::string_view description) override {
        RESTOREPOINTINFOW info{};
        info.dwEventType = BEGIN_SYSTEM_CHANGE;
        info.dwRestorePtType = MODIFY_SETTINGS;
        // The cut keeps at most MAX_DESC_W - 1 characters, so the zero-filled array still ends in
        // a terminator.
        const std::wstring text = Widen(description).substr(0, MAX_DESC_W - 1);
        // copy writes no terminator itself, and the zero-initialised info supplies it.
        text.copy(info.szDescription, text.size());
        return Call(info);
    }

    TRestorePointAnswer EndSystemChange(std::int64_t sequence) override {
        RESTOREPOINTINFOW info{};
        info.dwEventType = END_SYSTEM_CHANGE;
        info.dwRestorePtType = MODIFY_SETTINGS;
        info.llSequenceNumber = sequence;
        return Call(info);
    }

private:
    using SetRestorePointFunction = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);

    static bool Failed(std::string& why, const char* what, HRESULT hr) {
        why = std::string(what) + " (" + HresultText(hr) + ")";
        return false;
    }

    // srclient.dll from System32 only, never by its name alone.
    SetRestorePointFunction Function(std::string& why) {
        // The library is loaded once per object and kept in library_ until the object is
        // destroyed. Later calls only look the function up again.
        if (!library_) {
            std::array<wchar_t, MAX_PATH> system{};
            const UINT length = ::GetSystemDirectoryW(system.data(), MAX_PATH);
            // A result of MAX_PATH or more means the buffer was too small for the folder's path.
            if (length == 0 || length >= MAX_PATH) {
                why = "the system folder is not known";
                return nullptr;
            }
            const std::wstring path = std::wstring(system.data(), length) + L"\\srclient.dll";
            library_.Reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
            if (!library_) {
                why = "this Windows has no System Restore (srclient.dll: error " +
                      std::to_string(::GetLastError()) + ")";
                return nullptr;
            }
        }
        auto* function = reinterpret_cast<SetRestorePointFunction>(
            reinterpret_cast<void*>(::GetProcAddress(library_.Get(), "SRSetRestorePointW")));
        if (!function) why = "this Windows has no System Restore (no SRSetRestorePointW)";
        return function;
    }

    TRestorePointAnswer Call(RESTOREPOINTINFOW& info) {
        TRestorePointAnswer answer;
        // When no function is found, Unavailable already holds the reason.
        const SetRestorePointFunction function = Function(answer.Unavailable);
        if (!function) return answer;
        // COM is started only after the library is found, so a system without System Restore
        // reports that as its reason.
        const TComScope com;
        if (!com.Ready()) {
            answer.Unavailable = "COM could not be started (" + HresultText(com.Result()) + ")";
            return answer;
        }
        EnsureComSecurity();
        STATEMGRSTATUS status{};
        // Status and Sequence are copied whether or not the call succeeded.
        answer.Succeeded = function(&info, &status) != FALSE;
        answer.Status = status.nStatus;
        answer.Sequence = status.llSequenceNumber;
        return answer;
    }

    UniqueHandle<HMODULE, LibraryCloser> library_;
};

} // namespace

std::shared_ptr<SystemRestore> SystemRestoreOfThisSystem() {
    // Each call returns a new object with its own library handle.
    return std::make_shared<Win32SystemRestore>();
}

} // namespace tq::platform
