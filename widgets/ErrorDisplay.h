#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The application's default error display: a modal message box with the error
// text, the application title as caption, the error icon and an OK button.
void showError(const QString &message);

// The error box, not yet shown, owned by the caller. The text shows exactly as
// given: a store's answer may hold markup that must not turn into links.
QMessageBox *newErrorBox(const QString &message, QWidget *owner = nullptr);

// Replaces the display (tests capture the message instead of blocking on a
// box); an empty function brings the message box back.
using ErrorDisplay = std::function<void(const QString &message)>;
void setErrorDisplay(ErrorDisplay display);

// Runs a command and sends any error that escapes it to the display, the way a
// window command's failure reaches the user; the window stays as it was.
void showingErrors(const std::function<void()> &command);
