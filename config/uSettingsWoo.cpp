/*
 * Builds the store access dialog, with the consumer key, secret and site address tied to fields of
 * the settings record. Its Save makes no checks of its own: it commits the fields, posts and
 * saves, then accepts. An address that still holds an API path is trimmed later by
 * storeSiteAddress, when validate runs.
 */
#include "config/uSettingsWoo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSettingsWoo *frmSettingsWoo = nullptr;

TfrmSettingsWoo::TfrmSettingsWoo(QWidget *parent)
    : SettingsDialog("frmSettingsWoo", QStringLiteral("Configurações do WooCommerce"), { 437, 175 },
        AllBoxes, parent)
{
    addLogo({ 0, -2, 101, 179 });
    Label1 = addLabel("Label1", QStringLiteral("WooCommerce consumer key"), { 128, 8 });
    DBEdit1 = addEdit("DBEdit1", QStringLiteral("woo_consumer_key"), { 128, 24, 300, 21 });
    Label1->setBuddy(DBEdit1);
    Label2 = addLabel("Label2", QStringLiteral("WooCommerce consumer secret"), { 128, 48 });
    DBEdit2 = addEdit("DBEdit2", QStringLiteral("woo_consumer_secret"), { 128, 64, 300, 21 });
    Label2->setBuddy(DBEdit2);
    Label3 = addLabel("Label3", QStringLiteral("WooCommerce API base (URL)"), { 128, 91 });
    DBEdit3 = addEdit("DBEdit3", QStringLiteral("woo_api_base"), { 128, 104, 300, 21 });
    // The site's address, not the API's: the calls add "wp-json/..." themselves.
    DBEdit3->setPlaceholderText(QStringLiteral("https://loja.exemplo.com.br"));
    Label3->setBuddy(DBEdit3);
    Button1 = addButton(
        "Button1", QStringLiteral("Salvar"), 0, { 273, 142, 75, 25 }, [this] { Button1Click(); });
    Button2 = addButton(
        "Button2", QStringLiteral("Cancelar"), 1, { 354, 142, 75, 25 }, [this] { Button2Click(); });
    // Focus starts on Save and passes through both buttons before reaching the three edits.
    setFocusOrder({ Button1, Button2, DBEdit1, DBEdit2, DBEdit3 }, Button1);
}

void TfrmSettingsWoo::Button1Click()
{
    // Fields are committed before postAndSave so that the typed text is what gets written.
    commitFields();
    postAndSave();
    done(Accepted);
}

void TfrmSettingsWoo::Button2Click()
{
    cancelEdit();
}
