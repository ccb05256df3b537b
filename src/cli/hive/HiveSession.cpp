/*
 * Keeps the mounted hive store and its volume folder in one process-wide slot. SetHiveSession
 * replaces both at once, and the two getters read them back.
 */
#include "cli/hive/HiveSession.h"

namespace tq::cli {

namespace {

struct TSession {
    std::shared_ptr<HiveRegistryStore> Store;
    std::string Volume;
};

TSession& Session() {
    // Built on first use, so before any SetHiveSession the getters return a null store and an
    // empty volume.
    static TSession session;
    return session;
}

} // namespace

void SetHiveSession(std::shared_ptr<HiveRegistryStore> store, std::string volumeHost) {
    Session() = TSession{std::move(store), std::move(volumeHost)};
}

std::shared_ptr<HiveRegistryStore> HiveSessionStore() {
    return Session().Store;
}

const std::string& HiveSessionVolume() {
    return Session().Volume;
}

} // namespace tq::cli
