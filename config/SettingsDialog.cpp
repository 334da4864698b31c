/*
 * Builds the shared base of the settings dialogs: a fixed-size window centred on its screen, with
 * helpers that create named child controls and tie edits and combo boxes to settings fields
 * through a SettingsBinding. Subclasses call the add helpers and setFocusOrder while constructing;
 * showEvent then loads the bound fields and focuses the chosen control. Button commands run
 * through showingErrors, so an Error from commitFields, postAndSave or cancelEdit goes to the
 * error display instead of leaving the click handler.
 */
#include "config/SettingsDialog.h"

#include "config/SettingsBinding.h"
#include "config/SettingsTable.h"
#include "data/Tdm.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/Logo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

namespace {
const QString settingsFileName = QStringLiteral("settings.xml");

// The close box is present in both cases; allBoxes adds minimise and maximise.
Qt::WindowFlags dialogFlags(bool allBoxes)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    if (allBoxes)
        flags |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    return flags;
}

// Naming and returning in one call lets each add helper create, name and keep the control in a
// single expression.
template <typename T> T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
} // namespace

// Built again on each call from the application style; addButton reads it with value(), so an
// image number other than 0 or 1 gives a null icon.
QList<QIcon> SettingsDialog::imgs()
{
    const QStyle *style = QApplication::style();
    return { style->standardIcon(QStyle::SP_DialogSaveButton),
        style->standardIcon(QStyle::SP_DialogCancelButton) };
}

// m_binding has the dialog as its Qt parent and is deleted with it.
SettingsDialog::SettingsDialog(
    const char *name, const QString &caption, QSize clientSize, TitleBar titleBar, QWidget *parent)
    : QDialog(parent, dialogFlags(titleBar == AllBoxes))
    , m_binding(new SettingsBinding(this))
{
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(clientSize);
    // With no screen the window keeps its default position. Example: available centre (960,520)
    // and rect centre (200,150) give the top-left corner (760,370).
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

QLabel *SettingsDialog::addLogo(const QRect &geometry)
{
    auto *logo = named(new QLabel(this), "Image1");
    logo->setGeometry(geometry);
    logo->setPixmap(logoBadgePixmap(geometry.size(), devicePixelRatioF()));
    return logo;
}

QLabel *SettingsDialog::addLabel(const char *name, const QString &caption, QPoint position)
{
    auto *label = named(new QLabel(caption, this), name);
    label->move(position);
    // No size is given for labels: adjustSize fits them to the caption in the dialog's font.
    label->adjustSize();
    return label;
}

QLineEdit *SettingsDialog::addEdit(const char *name, const QString &field, const QRect &geometry)
{
    auto *edit = named(new QLineEdit(this), name);
    edit->setGeometry(geometry);
    m_binding->bind(edit, field);
    return edit;
}

QComboBox *SettingsDialog::addComboBox(
    const char *name, const QStringList &items, const QString &field, const QRect &geometry)
{
    auto *combo = named(new QComboBox(this), name);
    combo->setGeometry(geometry);
    combo->addItems(items);
    m_binding->bind(combo, field);
    return combo;
}

QPushButton *SettingsDialog::addButton(const char *name, const QString &caption, int image,
    const QRect &geometry, const std::function<void()> &command)
{
    auto *button = named(new QPushButton(imgs().value(image), caption, this), name);
    button->setGeometry(geometry);
    // Enter in a field must not save by surprise: no button is the default.
    button->setAutoDefault(false);
    // command is copied into the lambda, so the caller's function object need not outlive this
    // call.
    connect(button, &QPushButton::clicked, this, [command] { showingErrors(command); });
    return button;
}

void SettingsDialog::setFocusOrder(const QList<QWidget *> &order, QWidget *initialFocus)
{
    // Links each widget to the next; a list of fewer than two entries sets no tab order. The focus
    // target is applied later in showEvent.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    m_initialFocus = initialFocus;
}

void SettingsDialog::commitFields()
{
    m_binding->commit();
}

void SettingsDialog::postAndSave()
{
    // Posting comes first because saveToFile writes only posted records; the other order would
    // save the values from before the edit.
    dm->cdsSettings.post();
    dm->cdsSettings.saveToFile(settingsFileName);
    Q_EMIT saved();
}

void SettingsDialog::cancelEdit()
{
    dm->cdsSettings.cancel();
    done(Rejected);
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    // Not when the window manager shows it again after minimising: that would
    // drop what is being typed.
    if (!event->spontaneous()) {
        m_binding->load();
        if (m_initialFocus)
            m_initialFocus->setFocus();
    }
    QDialog::showEvent(event);
}

void SettingsDialog::reject()
{
    // A field that refuses its text keeps the dialog open, as leaving it would.
    bool committed = false;
    // committed becomes true only if commitFields returns; when it throws, the error is shown and
    // the dialog stays open.
    showingErrors([this, &committed] {
        commitFields();
        committed = true;
    });
    if (committed)
        QDialog::reject();
}
