/*
 * Builds the general settings dialog and guards its Save. Each edit and the combo box are tied by
 * SettingsDialog helpers to a field of the settings record. Save commits the typed values into the
 * record, then checks both timer intervals against maxTimerMinutes, and only then posts, saves and
 * closes the dialog as accepted. A refused interval throws Error before postAndSave, so nothing is
 * written and done is not reached.
 */
#include "config/uSettings.h"

#include "config/SettingsTable.h"
#include "config/TimerInterval.h"
#include "data/Tdm.h"
#include "exchange/Error.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

TfrmSettings *frmSettings = nullptr;

namespace {
// Minutes whose milliseconds would not fit the timers' 32-bit count are refused
// here, where the user can still correct them.
void requireTimerMinutes(const QString &field, const QLabel *label)
{
    const std::optional<qint32> minutes = dm->cdsSettings.optionalInteger(field);
    // A null field passes, and the timers then use defaultTimerMinutes. The bounds are inclusive:
    // 0 and 71582 are accepted, while -1 and 71583 are refused.
    if (minutes && (*minutes < 0 || *minutes > maxTimerMinutes))
        throw Error(QStringLiteral("\"%1\": o intervalo deve estar entre 0 e %2 minutos.")
                        .arg(label->text())
                        .arg(maxTimerMinutes));
}
} // namespace

TfrmSettings::TfrmSettings(QWidget *parent)
    : SettingsDialog(
        "frmSettings", QStringLiteral("Configurações Gerais"), { 310, 289 }, CloseBoxOnly, parent)
{
    addLogo({ 8, 17, 131, 131 });
    Label3 = addLabel("Label3", QStringLiteral("Empresa"), { 160, 13 });
    DBEdit3 = addEdit("DBEdit3", QStringLiteral("empresa_id"), { 160, 29, 134, 21 });
    Label2 = addLabel("Label2", QStringLiteral("Local Estoque"), { 160, 56 });
    DBEdit2 = addEdit("DBEdit2", QStringLiteral("local_estoque_id"), { 160, 72, 134, 21 });
    Label1 = addLabel("Label1", QStringLiteral("Estoque"), { 160, 104 });
    DBComboBox1 = addComboBox("DBComboBox1",
        { QStringLiteral("invetariado"), QStringLiteral("contabil"),
            QStringLiteral("invetariado_local"), QStringLiteral("contabil_local") },
        QStringLiteral("type_stock"), { 160, 123, 134, 21 });
    Label4 = addLabel("Label4", QStringLiteral("Intervalo Busca de Pedidos"), { 160, 156 });
    DBEdit1 = addEdit("DBEdit1", QStringLiteral("tempo_pedido"), { 160, 175, 134, 21 });
    Label5 = addLabel("Label5", QStringLiteral("Intervalo Integrar Produtos"), { 160, 205 });
    DBEdit4 = addEdit("DBEdit4", QStringLiteral("tempo_produto"), { 160, 224, 134, 21 });
    Button3 = addButton(
        "Button3", QStringLiteral("Salvar"), 0, { 146, 256, 75, 25 }, [this] { Button3Click(); });
    Button4 = addButton(
        "Button4", QStringLiteral("Cancelar"), 1, { 227, 256, 75, 25 }, [this] { Button4Click(); });
    // In the focus order, the two interval edits come after the buttons; DBEdit3 takes focus
    // first.
    setFocusOrder({ DBEdit3, DBEdit2, DBComboBox1, Button3, Button4, DBEdit1, DBEdit4 }, DBEdit3);
}

void TfrmSettings::Button3Click()
{
    // Fields are committed first because the checks read the settings record, not the edits, so
    // they must see the typed minutes.
    commitFields();
    requireTimerMinutes(QStringLiteral("tempo_pedido"), Label4);
    requireTimerMinutes(QStringLiteral("tempo_produto"), Label5);
    // Both checks passed; a throw above leaves the record unposted.
    postAndSave();
    done(Accepted);
}

void TfrmSettings::Button4Click()
{
    cancelEdit();
}
