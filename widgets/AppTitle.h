#pragma once

#include <QString>

// The application title, caption of the error box: the executable's file name
// without its folder, cut at the first dot, every character after the first in
// lower case (the first keeps its case).
QString appTitleFromPath(const QString &executablePath);

// The title of the running executable.
QString appTitle();
