#pragma once

// The program run without arguments: the main window and its dialogs until
// the window closes. Returns the application's exit code.
int windowMain(int argc, char *argv[]);
