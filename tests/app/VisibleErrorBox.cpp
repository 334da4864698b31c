/*
 * Returns the first visible message box among the application's top-level widgets, or null when
 * none is visible.
 */
#include "VisibleErrorBox.h"

#include <QApplication>
#include <QMessageBox>

QMessageBox *visibleErrorBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}
