#include "app/HeadlessMain.h"
#include "app/WindowMain.h"

#include <cstring>

int main(int argc, char *argv[])
{
    // Our options ask for a mode without a window, which needs no display;
    // anything else (Qt's own -platform, -session) goes to the window.
    const bool headless
        = argc > 1 && (std::strncmp(argv[1], "--", 2) == 0 || std::strcmp(argv[1], "-h") == 0);
    return headless ? headlessMain(argc, argv) : windowMain(argc, argv);
}
