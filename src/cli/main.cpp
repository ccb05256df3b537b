#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavenquist-cli %s\n", TQ_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: tavenquist-cli --version\n");
    return 2;
}
