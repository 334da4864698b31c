#pragma once

// The program run with arguments: --catalog, --orders, --service, --help or
// --version, with no window and no display (QCoreApplication only). Returns
// the exit code of CommandLine.h.
int headlessMain(int argc, char *argv[]);
