// Writes the program's 32 x 32 icon as a PNG for the desktop menus at build time.

#include "app/FormLook.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    return ApplicationIconImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
