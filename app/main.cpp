#include "app/HeadlessMain.h"
#include "app/WindowMain.h"

int main(int argc, char *argv[])
{
    // Any argument asks for a mode without a window, which needs no display.
    return argc > 1 ? headlessMain(argc, argv) : windowMain(argc, argv);
}
