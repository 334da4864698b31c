#pragma once

class QMessageBox;

// The error box the window shows now, if any.
QMessageBox *visibleErrorBox();
