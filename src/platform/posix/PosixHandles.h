#pragma once
// Owners of the Linux build's handles (see UniqueHandle.h).

#include <dirent.h>
#include <unistd.h>

#include "platform/UniqueHandle.h"

namespace tq::platform::posix {

struct FdCloser {
    static int Invalid() { return -1; }
    static void Close(int fd) { ::close(fd); }
};
using UniqueFd = UniqueHandle<int, FdCloser>;

struct DirCloser {
    static DIR* Invalid() { return nullptr; }
    static void Close(DIR* dir) { ::closedir(dir); }
};
using UniqueDir = UniqueHandle<DIR*, DirCloser>;

} // namespace tq::platform::posix
