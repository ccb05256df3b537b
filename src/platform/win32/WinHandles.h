#pragma once
// Owners of the Windows build's handles (see UniqueHandle.h). Internal to
// src/platform/win32.

#include <windows.h>

#include "platform/UniqueHandle.h"

namespace tq::platform::win32 {

// Process, thread and other kernel handles whose failure value is null.
struct KernelHandleCloser {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleCloser>;

// File handles, whose failure value is INVALID_HANDLE_VALUE.
struct FileHandleCloser {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueFileHandle = UniqueHandle<HANDLE, FileHandleCloser>;

// FindFirstFile search handles.
struct FindHandleCloser {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindClose(h); }
};
using UniqueFindHandle = UniqueHandle<HANDLE, FindHandleCloser>;

} // namespace tq::platform::win32
