// make_icon SIZE FILE: writes the game's icon, SIZE pixels square, as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "IconPainter.h"

int main(int argc, char** argv) {
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: make_icon SIZE FILE (SIZE from 16 to 1024)\n");
        return 2;
    }
    if (!IconPainter(size).WritePng(argv[2])) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
