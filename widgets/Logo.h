#pragma once

#include <QPixmap>
#include <QSize>

// The logo shown at the top of the main window, drawn for the given size.
QPixmap logoPixmap(const QSize &size, qreal devicePixelRatio = 1.0);
// The logo's badge alone, as large as fits and centred: for the dialogs' narrow
// and square picture spaces, where the name would not fit.
QPixmap logoBadgePixmap(const QSize &size, qreal devicePixelRatio = 1.0);
