/*
 * Sends error messages either to a replaceable function or to a modal error box. The replacement
 * lives in a function-local static, created on first use and shared by setErrorDisplay and
 * showError.
 */
#include "widgets/ErrorDisplay.h"

#include "exchange/Error.h"
#include "widgets/AppTitle.h"

#include <QMessageBox>

#include <exception>
#include <memory>
#include <utility>

namespace {
ErrorDisplay &replacement()
{
    static ErrorDisplay display;
    return display;
}

void showMessageBox(const QString &message)
{
    // With no owner, nothing else deletes the box, so the unique_ptr frees it once exec returns.
    const std::unique_ptr<QMessageBox> box(newErrorBox(message));
    box->exec();
}
} // namespace

QMessageBox *newErrorBox(const QString &message, QWidget *owner)
{
    auto *box = new QMessageBox(QMessageBox::Critical, appTitle(), message, QMessageBox::Ok, owner);
    box->setTextFormat(Qt::PlainText);
    return box;
}

void showError(const QString &message)
{
    // An empty std::function tests false, so after setErrorDisplay with an empty function the box
    // is shown again.
    if (replacement())
        replacement()(message);
    else
        showMessageBox(message);
}

void setErrorDisplay(ErrorDisplay display)
{
    replacement() = std::move(display);
}

void showingErrors(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &e) {
        showError(errorText(e));
    }
}
