#pragma once

// Whether no thread of this process goes by that name (Linux:
// /proc/self/task) within a second: a joined thread may still be listed for
// a moment after its join returned.
bool noThreadNamed(const char *name);
