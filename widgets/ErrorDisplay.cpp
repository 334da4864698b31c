#include "widgets/ErrorDisplay.h"

#include "exchange/Error.h"
#include "widgets/AppTitle.h"

#include <QMessageBox>

#include <exception>
#include <utility>

namespace {
ErrorDisplay &replacement()
{
    static ErrorDisplay display;
    return display;
}

void showMessageBox(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, appTitle(), message, QMessageBox::Ok);
    box.exec();
}
} // namespace

void showError(const QString &message)
{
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
    } catch (const Error &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}
