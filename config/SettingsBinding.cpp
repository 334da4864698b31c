#include "config/SettingsBinding.h"

#include "config/SettingsTable.h"
#include "data/Tdm.h"
#include "widgets/ErrorDisplay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

namespace {
constexpr int textWidth = 255;
} // namespace

SettingsBinding::SettingsBinding(QObject *parent)
    : QObject(parent)
{
}

void SettingsBinding::bind(QLineEdit *edit, const QString &field)
{
    add({ edit, nullptr, field });
}

void SettingsBinding::bind(QComboBox *combo, const QString &field)
{
    combo->setEditable(true);
    // Picking an item is leaving the choice as much as tabbing away is.
    const Link link { combo->lineEdit(), combo, field };
    connect(combo, &QComboBox::activated, this, [this, link] { commitOnLeaving(link); });
    add(link);
}

void SettingsBinding::add(const Link &link)
{
    if (SettingsTable::isIntegerField(link.field)) {
        static const QRegularExpression integer(QStringLiteral("[+-]?[0-9]*"));
        link.edit->setValidator(new QRegularExpressionValidator(integer, link.edit));
    } else {
        link.edit->setMaxLength(textWidth);
    }
    connect(link.edit, &QLineEdit::editingFinished, this, [this, link] { commitOnLeaving(link); });
    m_links << link;
}

void SettingsBinding::load() const
{
    for (const Link &link : m_links) {
        const QString value = dm->cdsSettings.text(link.field);
        if (link.combo) {
            link.combo->setCurrentIndex(link.combo->findText(value));
            link.combo->setEditText(value);
        } else {
            link.edit->setText(value);
        }
    }
}

void SettingsBinding::commit() const
{
    for (const Link &link : m_links)
        commit(link);
}

void SettingsBinding::commit(const Link &link)
{
    SettingsTable &settings = dm->cdsSettings;
    const QString text = link.edit->text();
    if (text == settings.text(link.field))
        return;
    // Typing into a record that a failed save left posted edits it again.
    settings.edit();
    settings.setValue(link.field, text);
}

void SettingsBinding::commitOnLeaving(const Link &link)
{
    // A closing dialog gives up the focus as well: by then Cancel may have
    // dropped the edit, which must not come back. And the error box takes the
    // focus, which would finish the edit once more.
    if (!link.edit->window()->isVisible() || m_committing)
        return;
    const QScopedValueRollback committing(m_committing, true);
    showingErrors([&link] { commit(link); });
}
