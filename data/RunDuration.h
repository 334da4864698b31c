#pragma once

#include <QString>

// How long a run took, for the summary lines: "menos de 1 s", "12 s",
// "2 min 05 s" (seconds rounded to the nearest).
QString runDurationText(qint64 milliseconds);
