#pragma once

#include <QPixmap>
#include <QSize>

// The logo shown at the top of the main window, drawn for the given size.
QPixmap logoPixmap(const QSize &size, qreal devicePixelRatio = 1.0);
