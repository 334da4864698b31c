/*
 * Formats a duration rounded to whole seconds: 499 ms gives "menos de 1 s", 1499 ms gives "1 s",
 * and 125400 ms gives "2 min 05 s".
 */
#include "data/RunDuration.h"

QString runDurationText(qint64 milliseconds)
{
    if (milliseconds < 500)
        return QStringLiteral("menos de 1 s");
    const qint64 seconds = (milliseconds + 500) / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s")
        .arg(seconds / 60)
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
