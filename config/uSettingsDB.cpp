/*
 * Builds the database settings dialog, whose Save keeps the typed values only after a test
 * connection with them succeeds. Save commits the fields, disables the inputs and shows a wait
 * cursor, then starts m_attempt with the record's connection parameters. The callback re-enables
 * the inputs and saves and accepts only a connected outcome. done abandons an attempt that is
 * still running and undoes the trying state.
 */
#include "config/uSettingsDB.h"

#include "config/ConnectionAttempt.h"
#include "config/Validate.h"
#include "data/Tdm.h"
#include "widgets/ErrorDisplay.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSettingsDB *frmSettingsDB = nullptr;

TfrmSettingsDB::TfrmSettingsDB(QWidget *parent)
    : SettingsDialog("frmSettingsDB", QStringLiteral("Configuração do Banco de Dados"),
        { 329, 258 }, CloseBoxOnly, parent)
    , m_attempt(new ConnectionAttempt(this))
{
    addLogo({ 8, 76, 90, 90 });
    Label2 = addLabel("Label2", QStringLiteral("SGDB:"), { 120, 12 });
    DBComboBox2 = addComboBox(
        "DBComboBox2", { QStringLiteral("FB") }, QStringLiteral("sgdb"), { 120, 31, 200, 21 });
    Label3 = addLabel("Label3", QStringLiteral("Host:"), { 120, 61 });
    DBEdit3 = addEdit("DBEdit3", QStringLiteral("db_host"), { 120, 78, 128, 21 });
    Label7 = addLabel("Label7", QStringLiteral("Port:"), { 254, 59 });
    DBEdit1 = addEdit("DBEdit1", QStringLiteral("db_port"), { 254, 78, 66, 21 });
    Label4 = addLabel("Label4", QStringLiteral("User:"), { 120, 112 });
    DBEdit4 = addEdit("DBEdit4", QStringLiteral("db_user"), { 120, 131, 97, 21 });
    Label5 = addLabel("Label5", QStringLiteral("Password:"), { 223, 112 });
    DBEdit5 = addEdit("DBEdit5", QStringLiteral("db_password"), { 223, 131, 97, 21 });
    DBEdit5->setEchoMode(QLineEdit::Password);
    // An asterisk per character, whatever the style's own mask.
    DBEdit5->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Label6 = addLabel("Label6", QStringLiteral("Database:"), { 120, 163 });
    DBEdit6 = addEdit("DBEdit6", QStringLiteral("db_database"), { 120, 182, 200, 21 });
    Button3 = addButton(
        "Button3", QStringLiteral("Salvar"), 0, { 165, 225, 75, 25 }, [this] { Button3Click(); });
    Button4 = addButton(
        "Button4", QStringLiteral("Cancelar"), 1, { 246, 225, 75, 25 }, [this] { Button4Click(); });
    setFocusOrder({ DBComboBox2, DBEdit3, DBEdit1, DBEdit4, DBEdit5, DBEdit6, Button3, Button4 },
        DBComboBox2);
}

void TfrmSettingsDB::Button3Click()
{
    // Fields are committed before the parameters are built, because connectionParams reads the
    // settings record, not the edits.
    commitFields();
    // This is undone by setTrying(false) in the callback or, if the dialog ends first, in done.
    // The override cursor is a stack, so each set needs its restore.
    setTrying(true);
    // A connection of its own: a run's connection in dm is never disturbed.
    m_attempt->start(connectionParams(dm->cdsSettings), [this](const ConnectionOutcome &outcome) {
        setTrying(false);
        showingErrors([this, &outcome] { saveIfConnected(outcome); });
    });
}

void TfrmSettingsDB::Button4Click()
{
    cancelEdit();
}

void TfrmSettingsDB::done(int result)
{
    // Only a running attempt holds the wait cursor and the disabled controls, so they are undone
    // only in that case.
    if (m_attempt->isRunning()) {
        m_attempt->abandon();
        setTrying(false);
    }
    // The base class closes the dialog only after the attempt no longer counts.
    SettingsDialog::done(result);
}

void TfrmSettingsDB::setTrying(bool trying)
{
    if (trying)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    // Button4 stays enabled, so Cancel can end the dialog while an attempt runs.
    for (QWidget *control :
        QList<QWidget *> { DBComboBox2, DBEdit3, DBEdit1, DBEdit4, DBEdit5, DBEdit6, Button3 })
        control->setEnabled(!trying);
}

void TfrmSettingsDB::saveIfConnected(const ConnectionOutcome &outcome)
{
    // An error text wins over the connected flag; it is shown as the database client gave it.
    if (!outcome.error.isEmpty()) {
        showError(outcome.error);
        return;
    }
    // An outcome with no error text that is still not connected gets a generic message.
    if (!outcome.connected) {
        showError(QStringLiteral("Não foi possivel conectar com esses dados."));
        return;
    }
    // This is the only path that saves, so the record keeps exactly the values just tried.
    postAndSave();
    done(Accepted);
}
