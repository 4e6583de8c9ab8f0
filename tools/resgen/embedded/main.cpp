// zx-resgen-embedded FILE.cpp: writes the pictures the game library carries inside itself as a C++ source.
#include <cstdio>
#include <string>

#include "Embedded.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zx-resgen-embedded FILE.cpp\n");
        return 2;
    }
    if (!resgen::writeEmbeddedSource(argv[1])) {
        std::fprintf(stderr, "Failed to write '%s'.\n", argv[1]);
        return 1;
    }
    return 0;
}
