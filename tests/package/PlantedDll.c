/* A DLL to plant beside the programs under the names of the DLLs they might load: when any
   process loads it, it leaves "<its own path>.loaded" beside itself. It imports nothing but
   kernel32, so that it loads wherever it is found. */

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH + 16];
        DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(path, L".loaded");
            HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, NULL);
            if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
        }
    }
    return TRUE;
}

/* For rundll32, which the test uses to show that a loaded copy does leave its marker. */
__declspec(dllexport) void CALLBACK Probe(HWND window, HINSTANCE instance, LPSTR line, int show) {
    (void)window;
    (void)instance;
    (void)line;
    (void)show;
}
