#pragma once
// What Wine itself puts into every prefix it runs, and rewrites at every prefix update:
// the registry entries of its wine.inf and the files of its own data folder (its bitmap
// fonts, registered by bare file name). Such entries are never offered for removal: a
// removal would not last and could break the prefix until its next update.
//
// Wine names its data folder to every program in the environment variable WINEDATADIR,
// as an NT path ("\??\Z:\usr\share\wine"). Outside Wine (and in the Linux build) there is
// no such folder and nothing is Wine's.

#include <string>
#include <string_view>

namespace tq {

// The drive path ("Z:\usr\share\wine") of an NT path of a drive ("\??\Z:\usr\share\wine",
// or one already in drive form), without a trailing backslash; empty for anything else.
std::string DrivePathOfNtPath(std::string_view ntPath);

// Wine's data folder as a drive path without a trailing backslash, when this process runs
// under Wine and Wine names one; empty otherwise.
std::string WineDataFolder();

// True under Wine for an item its wine.inf writes: a value (exact name, "" the default
// value) or, with wholeKey, a key (see TWineInfEntries). wine.inf is read once per process,
// on the first call, from any thread; without a readable wine.inf nothing is Wine's.
bool IsWineOwnItem(std::string_view key, std::string_view entry, bool wholeKey);

} // namespace tq
