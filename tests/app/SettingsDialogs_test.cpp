/*
 * Drives the three settings dialogs (general, database and store) through the main window, with a
 * real settings file in a temporary working directory and a second copy in a temporary executable
 * folder. Each test calls start() to build the main window and the dialogs over the shared data
 * module dm. It then opens a dialog, either the way a menu command would, through open(), or
 * through the command itself, through runCommand(). It types into the fields and presses Save,
 * Cancel or the close box. It then checks the in-memory record, the file on disk, the collected
 * error messages and the intervals of the main window's two timers.
 */
#include "app/IntervalTimer.h"
#include "app/RunSchedule.h"
#include "app/uMain.h"
#include "config/SettingsFields.h"
#include "config/SettingsPacketWriter.h"
#include "config/SettingsTable.h"
#include "config/Validate.h"
#include "config/uSettings.h"
#include "config/uSettingsDB.h"
#include "config/uSettingsWoo.h"
#include "data/Tdm.h"
#include "support/SilentListener.h"
#include "support/TestDb.h"
#include "widgets/ErrorDisplay.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {
// Converts a UTF-8 literal so that the Portuguese captions and texts compare equal to what the
// widgets return.
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// Starts from nullSettingsRecord(), so any field not listed stays null. Each pair goes to the slot
// settingsFieldIndex() gives for its name, and a name given twice keeps its last value.
SettingsRecord settingsRecord(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    SettingsRecord record = nullSettingsRecord();
    for (const auto &[field, value] : values)
        record[settingsFieldIndex(str(field))] = value;
    return record;
}

// What the shop had saved before the test's dialogs open.
const SettingsRecord shop = settingsRecord({
    { "sgdb", str("FB") },
    { "db_host", str("erp.loja.local") },
    { "db_user", str("SYSDBA") },
    { "db_password", str("segredo") },
    { "db_database", str("C:\\ERP\\DADOS.FDB") },
    { "db_port", str("3050") },
    { "woo_consumer_key", str("ck_123") },
    { "woo_consumer_secret", str("cs_456") },
    { "woo_api_base", str("https://loja.exemplo.com.br") },
    { "empresa_id", 1 },
    { "local_estoque_id", 2 },
    { "type_stock", str("contabil") },
    { "tempo_pedido", 5 },
    { "tempo_produto", 7 },
});

// WriteOnly truncates any earlier content. ASSERT_TRUE in a void helper returns from the helper
// only: the test goes on, but it is already marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Gives an empty array when the file cannot be opened, for example when a folder stands in its
// place. A comparison with the expected packet then fails instead of throwing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches all descendants by object name. A missing widget records a non-fatal failure that names
// it and returns null, so callers must check the result before using it.
template <typename T> T *child(QWidget *dialog, const char *name)
{
    auto *widget = dialog->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The control a widget belongs to: a combo box for its own edit field.
QWidget *control(QWidget *widget)
{
    // An editable combo box owns a line edit that takes the focus, so focus and tab checks map
    // that edit back to its combo. A null widget gives null.
    QWidget *parent = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<QComboBox *>(parent) ? parent : widget;
}

// Typing into a field and leaving it.
void type(QLineEdit *edit, const QString &text)
{
    // setText() alone does not emit editingFinished. Emitting it here stands in for the focus
    // leaving the field, which is when the dialog hands the text to the record.
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

// Only there so that a broken test fails instead of hanging; a connection
// attempt gives up after 10 s.
bool eventually(const std::function<bool()> &condition)
{
    // qWaitFor keeps processing events while it polls, so results queued from a connection thread
    // can arrive. The 20000 ms limit is twice the 10 s a connection attempt takes to give up.
    return QTest::qWaitFor(condition, 20000);
}

// Start-up as the program does it, in a working directory and an executable's
// folder of the test's own; errors for the display are collected.
class SettingsDialogsTest : public testing::Test {
protected:
    // The working directory is switched before anything is built, so settings.xml resolves inside
    // workDir. Errors go to the errors list rather than to a window. dm must exist before start(),
    // because the dialogs edit dm->cdsSettings.
    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid() && exeDir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        setErrorDisplay([this](const QString &message) { errors << message; });
        dm = new Tdm;
    }

    // The dialogs are global pointers shared between tests, so each one is deleted and then
    // nulled. A later test or a command handler must never reach a dialog from an earlier test.
    // delete on a null pointer does nothing, which covers tests that never call start().
    void TearDown() override
    {
        for (QDialog *dialog : dialogs())
            delete dialog;
        frmSettings = nullptr;
        frmSettingsWoo = nullptr;
        frmSettingsDB = nullptr;
        delete frmMain;
        frmMain = nullptr;
        delete dm;
        dm = nullptr;
        setErrorDisplay({});
        QDir::setCurrent(previousDir);
    }

    // The same one-record packet goes to both the working directory and the executable's folder.
    // The main window is built first because it is the parent of each dialog. With false, only
    // files the test wrote itself are present, or none.
    void start(bool withSettingsFile = true)
    {
        if (withSettingsFile) {
            writeFile(settingsPath(), writeSettingsPacket({ shop }));
            writeFile(exeDir.filePath(str("settings.xml")), writeSettingsPacket({ shop }));
        }
        frmMain = new TfrmMain(exeDir.path());
        frmSettingsDB = new TfrmSettingsDB(frmMain);
        frmSettingsWoo = new TfrmSettingsWoo(frmMain);
        frmSettings = new TfrmSettings(frmMain);
    }

    // The order is general, store, database.
    static QList<QDialog *> dialogs() { return { frmSettings, frmSettingsWoo, frmSettingsDB }; }

    // What a menu command does, without its modal loop.
    static void open(QDialog *dialog)
    {
        // Puts the record into Edit before showing it, as a menu command does. show() does not
        // block, so the test can go on typing.
        dm->cdsSettings.edit();
        dialog->show();
    }

    // Fires a settings command and runs inDialog once its dialog is up (with
    // the modal dialog, or null when none opened). A dialog still open then is
    // closed, so that a failing test cannot hang.
    static void runCommand(QAction *command, const std::function<void(QWidget *)> &inDialog)
    {
        // The zero-delay timer fires inside the modal loop that trigger() starts, so inDialog sees
        // the dialog while exec() is still running. The guard is the timer's context: once
        // runCommand returns, the guard is destroyed and a timer that never fired is dropped with
        // it, so the lambda cannot touch dead locals. When the command opens no modal loop,
        // processEvents() runs the timer once and inDialog gets null.
        bool ran = false;
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            ran = true;
            inDialog(QApplication::activeModalWidget());
            // Rejecting a dialog that is still open ends its exec(), so trigger() returns even
            // after a failed check.
            if (auto *still = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                still->done(QDialog::Rejected);
        });
        command->trigger();
        if (!ran)
            QCoreApplication::processEvents();
    }

    // This is the file the program reads and writes, since the working directory points at
    // workDir.
    QString settingsPath() const { return workDir.filePath(str("settings.xml")); }

    // The record as a restart would find it in the file.
    QString saved(const char *field) const
    {
        // A fresh table is loaded from disk rather than reading dm's copy, so the check sees only
        // what was actually written.
        SettingsTable table;
        table.loadFromFile(settingsPath());
        return table.text(str(field));
    }

    // Both folders are removed when the fixture is destroyed, which happens after TearDown has
    // restored the previous directory.
    QTemporaryDir workDir;
    QTemporaryDir exeDir;
    QString previousDir;
    QStringList errors;
};
} // namespace

// Each dialog keeps its caption, its fixed size (minimum equals maximum) and its font. Minimize
// and maximize boxes appear only on the store dialog, and each dialog opens centred on its screen.
TEST_F(SettingsDialogsTest, DialogsHaveTheirCaptionSizeAndTitleBar)
{
    start();
    const struct {
        QDialog *dialog;
        QString caption;
        QSize size;
        bool minMaxBoxes;
    } windows[] = {
        { frmSettings, str("Configurações Gerais"), { 310, 289 }, false },
        { frmSettingsDB, str("Configuração do Banco de Dados"), { 329, 258 }, false },
        { frmSettingsWoo, str("Configurações do WooCommerce"), { 437, 175 }, true },
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.dialog->objectName().toStdString());
        EXPECT_FALSE(w.dialog->isVisible());
        w.dialog->show();
        EXPECT_EQ(w.dialog->windowTitle(), w.caption);
        EXPECT_EQ(w.dialog->size(), w.size);
        EXPECT_EQ(w.dialog->minimumSize(), w.dialog->maximumSize());
        const Qt::WindowFlags flags = w.dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), w.minMaxBoxes);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), w.minMaxBoxes);
        EXPECT_EQ(w.dialog->font().family(), str("Tahoma"));
        EXPECT_EQ(w.dialog->font().pixelSize(), 11);
        // The difference between the dialog's centre and the screen's free area centre. Up to 16
        // px, counted as x plus y, allows for frame and rounding.
        const QPoint offCentre
            = w.dialog->geometry().center() - w.dialog->screen()->availableGeometry().center();
        EXPECT_LE(offCentre.manhattanLength(), 16);
        w.dialog->hide();
    }
}

// Each named control keeps its place, text and image. Labels carry a zero size in the table
// because their size follows their text.
TEST_F(SettingsDialogsTest, ControlsSitWhereAndAsTheyShould)
{
    start();
    // Labels are placed by their top left corner and fit their text.
    const struct {
        QDialog *dialog;
        const char *name;
        QRect geometry;
        QString text;
    } controls[] = {
        { frmSettings, "Image1", { 8, 17, 131, 131 }, {} },
        { frmSettings, "Label3", { 160, 13, 0, 0 }, str("Empresa") },
        { frmSettings, "DBEdit3", { 160, 29, 134, 21 }, {} },
        { frmSettings, "Label2", { 160, 56, 0, 0 }, str("Local Estoque") },
        { frmSettings, "DBEdit2", { 160, 72, 134, 21 }, {} },
        { frmSettings, "Label1", { 160, 104, 0, 0 }, str("Estoque") },
        { frmSettings, "DBComboBox1", { 160, 123, 134, 21 }, {} },
        { frmSettings, "Label4", { 160, 156, 0, 0 }, str("Intervalo Busca de Pedidos") },
        { frmSettings, "DBEdit1", { 160, 175, 134, 21 }, {} },
        { frmSettings, "Label5", { 160, 205, 0, 0 }, str("Intervalo Integrar Produtos") },
        { frmSettings, "DBEdit4", { 160, 224, 134, 21 }, {} },
        { frmSettings, "Button3", { 146, 256, 75, 25 }, str("Salvar") },
        { frmSettings, "Button4", { 227, 256, 75, 25 }, str("Cancelar") },
        { frmSettingsDB, "Image1", { 8, 76, 90, 90 }, {} },
        { frmSettingsDB, "Label2", { 120, 12, 0, 0 }, str("SGDB:") },
        { frmSettingsDB, "DBComboBox2", { 120, 31, 200, 21 }, {} },
        { frmSettingsDB, "Label3", { 120, 61, 0, 0 }, str("Host:") },
        { frmSettingsDB, "DBEdit3", { 120, 78, 128, 21 }, {} },
        { frmSettingsDB, "Label7", { 254, 59, 0, 0 }, str("Port:") },
        { frmSettingsDB, "DBEdit1", { 254, 78, 66, 21 }, {} },
        { frmSettingsDB, "Label4", { 120, 112, 0, 0 }, str("User:") },
        { frmSettingsDB, "DBEdit4", { 120, 131, 97, 21 }, {} },
        { frmSettingsDB, "Label5", { 223, 112, 0, 0 }, str("Password:") },
        { frmSettingsDB, "DBEdit5", { 223, 131, 97, 21 }, {} },
        { frmSettingsDB, "Label6", { 120, 163, 0, 0 }, str("Database:") },
        { frmSettingsDB, "DBEdit6", { 120, 182, 200, 21 }, {} },
        { frmSettingsDB, "Button3", { 165, 225, 75, 25 }, str("Salvar") },
        { frmSettingsDB, "Button4", { 246, 225, 75, 25 }, str("Cancelar") },
        { frmSettingsWoo, "Image1", { 0, -2, 101, 179 }, {} },
        { frmSettingsWoo, "Label1", { 128, 8, 0, 0 }, str("WooCommerce consumer key") },
        { frmSettingsWoo, "DBEdit1", { 128, 24, 300, 21 }, {} },
        { frmSettingsWoo, "Label2", { 128, 48, 0, 0 }, str("WooCommerce consumer secret") },
        { frmSettingsWoo, "DBEdit2", { 128, 64, 300, 21 }, {} },
        { frmSettingsWoo, "Label3", { 128, 91, 0, 0 }, str("WooCommerce API base (URL)") },
        { frmSettingsWoo, "DBEdit3", { 128, 104, 300, 21 }, {} },
        { frmSettingsWoo, "Button1", { 273, 142, 75, 25 }, str("Salvar") },
        { frmSettingsWoo, "Button2", { 354, 142, 75, 25 }, str("Cancelar") },
    };
    for (const auto &c : controls) {
        SCOPED_TRACE(c.dialog->objectName().toStdString() + '.' + c.name);
        auto *widget = child<QWidget>(c.dialog, c.name);
        if (!widget)
            continue;
        // A zero-size rectangle is empty, so only the top-left corner is compared. Controls with a
        // real size must match it exactly.
        if (c.geometry.isEmpty()) {
            EXPECT_EQ(widget->pos(), c.geometry.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), c.geometry);
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            EXPECT_EQ(label->text(), c.text);
            // A label with no text in the table is an image, so it must hold a pixmap.
            if (c.text.isEmpty()) {
                EXPECT_FALSE(label->pixmap().isNull());
            }
        }
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            EXPECT_EQ(button->text(), c.text);
            // Save shows image 0 of the image list, Cancel image 1.
            const int image = c.text == str("Salvar") ? 0 : 1;
            // QIcon has no equality operator, so both icons are rendered at 16 px and the
            // resulting images are compared.
            EXPECT_EQ(button->icon().pixmap(16).toImage(),
                TfrmSettings::imgs().at(image).pixmap(16).toImage());
        }
    }

    EXPECT_EQ(frmSettingsWoo->Label1->buddy(), frmSettingsWoo->DBEdit1);
    EXPECT_EQ(frmSettingsWoo->Label2->buddy(), frmSettingsWoo->DBEdit2);
    EXPECT_EQ(frmSettingsWoo->Label3->buddy(), frmSettingsWoo->DBEdit3);

    const auto items = [](const QComboBox *combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    // Index 1, "contabil", is the shop's saved type_stock, which the fields test checks later.
    EXPECT_EQ(items(frmSettings->DBComboBox1),
        (QStringList { str("invetariado"), str("contabil"), str("invetariado_local"),
            str("contabil_local") }));
    EXPECT_EQ(items(frmSettingsDB->DBComboBox2), QStringList { str("FB") });
}

// Checks the first control to take focus when a dialog opens, and the Tab order from it through
// every control that accepts Tab.
TEST_F(SettingsDialogsTest, TabOrderAndInitialFocus)
{
    start();
    const struct {
        QDialog *dialog;
        QList<QWidget *> order;
    } cases[] = {
        { frmSettings,
            { frmSettings->DBEdit3, frmSettings->DBEdit2, frmSettings->DBComboBox1,
                frmSettings->Button3, frmSettings->Button4, frmSettings->DBEdit1,
                frmSettings->DBEdit4 } },
        { frmSettingsDB,
            { frmSettingsDB->DBComboBox2, frmSettingsDB->DBEdit3, frmSettingsDB->DBEdit1,
                frmSettingsDB->DBEdit4, frmSettingsDB->DBEdit5, frmSettingsDB->DBEdit6,
                frmSettingsDB->Button3, frmSettingsDB->Button4 } },
        // The store dialog starts on "Salvar".
        { frmSettingsWoo,
            { frmSettingsWoo->Button1, frmSettingsWoo->Button2, frmSettingsWoo->DBEdit1,
                frmSettingsWoo->DBEdit2, frmSettingsWoo->DBEdit3 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        open(c.dialog);
        EXPECT_EQ(control(c.dialog->focusWidget()), c.order.first());
        QList<QWidget *> order;
        QWidget *next = c.order.first();
        // The focus chain is circular. The walk keeps only widgets with Tab focus, maps combo
        // edits to their combo and skips repeats, until it is back at the first control.
        do {
            if ((next->focusPolicy() & Qt::TabFocus) && !order.contains(control(next)))
                order << control(next);
            next = next->nextInFocusChain();
        } while (next != c.order.first());
        EXPECT_EQ(order, c.order);
        c.dialog->hide();
    }
}

// Each field shows its value from the shop record, and only the database password is masked.
TEST_F(SettingsDialogsTest, FieldsShowTheRecordAndOnlyThePasswordIsMasked)
{
    start();
    const struct {
        QDialog *dialog;
        const char *name;
        const char *field;
    } fields[] = {
        { frmSettings, "DBEdit3", "empresa_id" },
        { frmSettings, "DBEdit2", "local_estoque_id" },
        { frmSettings, "DBComboBox1", "type_stock" },
        { frmSettings, "DBEdit1", "tempo_pedido" },
        { frmSettings, "DBEdit4", "tempo_produto" },
        { frmSettingsDB, "DBComboBox2", "sgdb" },
        { frmSettingsDB, "DBEdit3", "db_host" },
        { frmSettingsDB, "DBEdit1", "db_port" },
        { frmSettingsDB, "DBEdit4", "db_user" },
        { frmSettingsDB, "DBEdit5", "db_password" },
        { frmSettingsDB, "DBEdit6", "db_database" },
        { frmSettingsWoo, "DBEdit1", "woo_consumer_key" },
        { frmSettingsWoo, "DBEdit2", "woo_consumer_secret" },
        { frmSettingsWoo, "DBEdit3", "woo_api_base" },
    };
    // Each dialog loads the record when opened, so all three are opened before any field is read.
    for (QDialog *dialog : dialogs())
        open(dialog);
    for (const auto &f : fields) {
        SCOPED_TRACE(f.dialog->objectName().toStdString() + '.' + f.name);
        const QVariant expected = shop[settingsFieldIndex(str(f.field))];
        auto *widget = child<QWidget>(f.dialog, f.name);
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            EXPECT_TRUE(combo->isEditable());
            EXPECT_EQ(combo->currentText(), expected.toString());
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            EXPECT_EQ(edit->text(), expected.toString());
        }
    }
    // The saved "contabil" is in the list, so the combo selects its item (index 1) and does not
    // only show the text.
    EXPECT_EQ(frmSettings->DBComboBox1->currentIndex(), 1);
    // The saved password "segredo" has 7 characters, so the field shows 7 mask characters. The
    // store secret shows as typed.
    EXPECT_EQ(frmSettingsDB->DBEdit5->displayText(), str("*******"));
    EXPECT_EQ(frmSettingsWoo->DBEdit2->displayText(), str("cs_456"));
}

TEST_F(SettingsDialogsTest, LeavingAFieldHandsItsTextToTheRecord)
{
    start();
    open(frmSettings);
    open(frmSettingsWoo);
    SettingsTable &settings = dm->cdsSettings;

    type(frmSettings->DBEdit3, str("42"));
    EXPECT_EQ(settings.integer(str("empresa_id")), 42);
    // An empty integer field becomes null, not 0.
    type(frmSettings->DBEdit2, QString());
    EXPECT_TRUE(settings.isNull(str("local_estoque_id")));
    // The combo box takes what is not in its list as well.
    type(frmSettings->DBComboBox1->lineEdit(), str("outro_estoque"));
    EXPECT_EQ(settings.text(str("type_stock")), str("outro_estoque"));
    // setCurrentIndex() does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it with index 3, "contabil_local".
    frmSettings->DBComboBox1->setCurrentIndex(3);
    Q_EMIT frmSettings->DBComboBox1->activated(3);
    EXPECT_EQ(settings.text(str("type_stock")), str("contabil_local"));

    // Integer fields take only a sign and digits; text fields 255 characters.
    frmSettings->DBEdit1->clear();
    // The validator drops the letters and the space, so "-1a2 b" leaves "-12".
    QTest::keyClicks(frmSettings->DBEdit1, str("-1a2 b"));
    EXPECT_EQ(frmSettings->DBEdit1->text(), str("-12"));
    // Typing 300 characters stops at the 255-character limit.
    QTest::keyClicks(frmSettingsWoo->DBEdit1, QString(300, u'k'));
    EXPECT_EQ(frmSettingsWoo->DBEdit1->text().size(), 255);

    // Nothing reaches the file before Save.
    EXPECT_EQ(settings.state(), SettingsTable::State::Edit);
    EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// 99999999999 is beyond 2147483647, the largest 32-bit signed integer. Leaving the field reports
// it and keeps the old 1. Save then reports it again and leaves the dialog, the Edit state and the
// file as they were.
TEST_F(SettingsDialogsTest, ANumberBeyond32BitsIsRefusedWhenLeavingAndOnSave)
{
    start();
    open(frmSettings);

    type(frmSettings->DBEdit3, str("99999999999"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(str("99999999999"))) << errors[0].toStdString();
    EXPECT_EQ(dm->cdsSettings.integer(str("empresa_id")), 1);

    frmSettings->Button3->click();
    EXPECT_EQ(errors.size(), 2);
    EXPECT_TRUE(frmSettings->isVisible());
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
    EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
}

// Minutes become milliseconds: 10 → 600000 and 30 → 1800000. An empty field falls back to 6 →
// 360000. 71582 → 4294920000 is the largest that fits in a 32-bit unsigned interval, and 0 leaves
// the timer stopped.
TEST_F(SettingsDialogsTest, GeneralSaveWritesTheFileAndSetsBothTimersAtOnce)
{
    const struct {
        const char *name;
        QString tempoPedido;
        QString tempoProduto;
        quint32 timerOrders;
        quint32 timer;
    } cases[] = {
        { "10 and 30 minutes", str("10"), str("30"), 600000, 1800000 },
        { "emptied: 6 minutes", str("10"), QString(), 600000, 360000 },
        { "0 never ticks, 71582 is the longest", str("0"), str("71582"), 0, 4294920000u },
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runCommand(frmMain->Gerais1, [&](QWidget *dialog) {
            ASSERT_EQ(dialog, frmSettings);
            type(frmSettings->DBEdit1, c.tempoPedido);
            // Save takes even what is still being typed.
            frmSettings->DBEdit4->setText(c.tempoProduto);
            frmSettings->Button3->click();
            EXPECT_FALSE(frmSettings->isVisible());
            EXPECT_EQ(frmSettings->result(), QDialog::Accepted);
            // Checked inside the dialog right after Save, before the command returns, so the
            // intervals change at Save and not only after the dialog closes.
            EXPECT_EQ(frmMain->timerOrders->interval(), c.timerOrders);
            EXPECT_EQ(frmMain->Timer->interval(), c.timer);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);
        EXPECT_EQ(saved("tempo_pedido"), c.tempoPedido);
        EXPECT_EQ(saved("tempo_produto"), c.tempoProduto);
        // A zero interval leaves the timer stopped, and any other interval starts it.
        EXPECT_EQ(frmMain->timerOrders->isActive(), c.timerOrders > 0);
        EXPECT_EQ(frmMain->Timer->isActive(), c.timer > 0);
    }
}

// 71583 minutes is 4294980000 ms, beyond 4294967295. A negative value or 360000 is refused as
// well. Each refusal names the field's label and the allowed range.
TEST_F(SettingsDialogsTest, GeneralSaveRefusesIntervalsTheTimersCannotCount)
{
    const struct {
        const char *edit;
        QString text;
        QString label;
    } cases[] = {
        { "DBEdit1", str("71583"), str("Intervalo Busca de Pedidos") },
        { "DBEdit4", str("-1"), str("Intervalo Integrar Produtos") },
        { "DBEdit4", str("360000"), str("Intervalo Integrar Produtos") },
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        errors.clear();
        // Each case opens the dialog again and ends with Cancel, so it starts from the saved
        // record in Edit.
        open(frmSettings);
        child<QLineEdit>(frmSettings, c.edit)->setText(c.text);

        frmSettings->Button3->click();

        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(c.label)) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(str("entre 0 e 71582 minutos"))) << errors[0].toStdString();
        EXPECT_TRUE(frmSettings->isVisible());
        EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
        EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
        // The timers keep the shop's 5 and 7 minutes (300000 and 420000 ms).
        EXPECT_EQ(frmMain->timerOrders->interval(), 300000u);
        EXPECT_EQ(frmMain->Timer->interval(), 420000u);
        frmSettings->Button4->click();
    }
}

// Save writes the typed key, the secret still being typed, and the untouched URL.
TEST_F(SettingsDialogsTest, StoreSaveWritesTheFile)
{
    start();
    open(frmSettingsWoo);
    type(frmSettingsWoo->DBEdit1, str("ck_novo"));
    frmSettingsWoo->DBEdit2->setText(str("cs_novo"));

    frmSettingsWoo->Button1->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(frmSettingsWoo->isVisible());
    EXPECT_EQ(frmSettingsWoo->result(), QDialog::Accepted);
    EXPECT_EQ(saved("woo_consumer_key"), str("ck_novo"));
    EXPECT_EQ(saved("woo_consumer_secret"), str("cs_novo"));
    EXPECT_EQ(saved("woo_api_base"), str("https://loja.exemplo.com.br"));
}

TEST_F(SettingsDialogsTest, CancelDropsTheEditsAndReopeningShowsTheOldValues)
{
    start();
    const struct {
        QDialog *dialog;
        QLineEdit *edit;
        QPushButton *cancel;
        QString oldText;
    } cases[] = {
        { frmSettings, frmSettings->DBEdit1, frmSettings->Button4, str("5") },
        { frmSettingsDB, frmSettingsDB->DBEdit6, frmSettingsDB->Button4,
            str("C:\\ERP\\DADOS.FDB") },
        { frmSettingsWoo, frmSettingsWoo->DBEdit3, frmSettingsWoo->Button2,
            str("https://loja.exemplo.com.br") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        open(c.dialog);
        // "1" reaches the record when the field is left, and "2" is still only in the edit. Cancel
        // must drop both.
        type(c.edit, str("1"));
        c.edit->setText(str("2"));

        c.cancel->click();
        // The closing window takes the focus from the field, which finishes its edit.
        Q_EMIT c.edit->editingFinished();

        // Browse shows the edit was cancelled. Had the late editingFinished reopened it, the state
        // would be Edit.
        EXPECT_FALSE(c.dialog->isVisible());
        EXPECT_EQ(c.dialog->result(), QDialog::Rejected);
        EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);
        EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
        open(c.dialog);
        EXPECT_EQ(c.edit->text(), c.oldText);
        c.cancel->click();
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The close box neither saves nor cancels. The record stays in Edit with the text that was in the
// field, which Save never received through editingFinished.
TEST_F(SettingsDialogsTest, TheCloseBoxKeepsTheTypedValuesForTheNextSave)
{
    start();
    open(frmSettings);
    frmSettings->DBEdit3->setText(str("7"));

    frmSettings->close();

    EXPECT_FALSE(frmSettings->isVisible());
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
    EXPECT_EQ(dm->cdsSettings.integer(str("empresa_id")), 7);
    EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));

    // Another dialog's Save posts the whole record.
    runCommand(frmMain->AcessoWooCommerce1, [](QWidget *) { frmSettingsWoo->Button1->click(); });
    EXPECT_EQ(saved("empresa_id"), str("7"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(SettingsDialogsTest, AFailedSaveKeepsTheDialogOpenAndTheTimersAsTheyWere)
{
    start();
    // A folder in the file's place cannot be replaced by a file, not even by root.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    ASSERT_TRUE(QDir(workDir.path()).mkdir(str("settings.xml")));
    open(frmSettings);
    frmSettings->DBEdit1->setText(str("10"));

    frmSettings->Button3->click();

    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(str("settings.xml"))) << errors[0].toStdString();
    EXPECT_TRUE(frmSettings->isVisible());
    // The record is posted (Browse) before the write fails. The timers change only after a
    // successful write, so they keep 300000 and 420000.
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);
    EXPECT_EQ(dm->cdsSettings.integer(str("tempo_pedido")), 10);
    EXPECT_EQ(frmMain->timerOrders->interval(), 300000u);
    EXPECT_EQ(frmMain->Timer->interval(), 420000u);

    // Typing again edits the posted record once more.
    type(frmSettings->DBEdit1, str("11"));
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
    frmSettings->Button4->click();
}

// When the connection test fails, the dialog stays open with the typed values still in Edit. The
// file and dm's own connection stay as they were.
TEST_F(SettingsDialogsTest, DatabaseSaveKeepsValuesThatDoNotConnect)
{
    start();
    QTemporaryDir serverDir;
    const struct {
        const char *name;
        QString host;
        QString port;
        QString password;
        QString database;
    } cases[] = {
        { "no such database file", QString(), QString(), str("masterkey"),
            workDir.filePath(str("nenhum.fdb")) },
        { "wrong password on the test server", str("127.0.0.1"), testServerPort(), str("errada"),
            serverDir.filePath(str("erp.fdb")) },
    };
    // The ERP connection of the runs must stay as it was.
    dm->conection.params = QStringList { str("DriverID=FB") };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.host.isEmpty()) {
            if (c.port.isEmpty())
                continue; // no test server started
            // A real database is created, so the only thing that fails is the password.
            FbConnection::createDatabase(
                c.database, str("WIN1252"), c.host, c.port, str("SYSDBA"), testServerPassword());
        }
        errors.clear();
        open(frmSettingsDB);
        frmSettingsDB->DBEdit3->setText(c.host);
        frmSettingsDB->DBEdit1->setText(c.port);
        frmSettingsDB->DBEdit5->setText(c.password);
        frmSettingsDB->DBEdit6->setText(c.database);

        frmSettingsDB->Button3->click();

        ASSERT_TRUE(eventually([this] { return !errors.isEmpty(); }));
        ASSERT_EQ(errors.size(), 1);
        EXPECT_FALSE(errors[0].isEmpty());
        // The shown message must not be the fixed phrase "Não foi possivel conectar".
        EXPECT_FALSE(errors[0].contains(str("Não foi possivel conectar"))) << "the client's text";
        EXPECT_TRUE(frmSettingsDB->isVisible());
        EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
        EXPECT_EQ(dm->cdsSettings.text(str("db_password")), c.password);
        EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
        // The connection test must not connect or change dm->conection. Its params were set to a
        // known list so that any change would show.
        EXPECT_FALSE(dm->conection.connected());
        EXPECT_EQ(dm->conection.params, QStringList { str("DriverID=FB") });
        frmSettingsDB->Button4->click();
    }
}

// Values that connect close the dialog as Accepted, post the record and write the file.
// dm->conection stays untouched.
TEST_F(SettingsDialogsTest, DatabaseSaveWithValuesThatConnectPostsAndWrites)
{
    start();
    const TestDb db;
    dm->conection.params = QStringList { str("DriverID=FB") };
    runCommand(frmMain->AcessoBancodedados1, [&db](QWidget *dialog) {
        ASSERT_EQ(dialog, frmSettingsDB);
        frmSettingsDB->DBEdit3->clear();
        frmSettingsDB->DBEdit1->clear();
        frmSettingsDB->DBEdit4->setText(str("SYSDBA"));
        frmSettingsDB->DBEdit5->setText(str("masterkey"));
        frmSettingsDB->DBEdit6->setText(db.path());
        frmSettingsDB->Button3->click();
        // The dialog closes only after the connection test returns, so the check waits for it.
        EXPECT_TRUE(eventually([] { return !frmSettingsDB->isVisible(); }));
        EXPECT_EQ(frmSettingsDB->result(), QDialog::Accepted);
    });

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);
    // An emptied port gives no Port line.
    EXPECT_EQ(connectionParams(dm->cdsSettings), db.params());
    EXPECT_EQ(saved("db_database"), db.path());
    EXPECT_EQ(saved("db_port"), QString());
    EXPECT_FALSE(dm->conection.connected());
    EXPECT_EQ(dm->conection.params, QStringList { str("DriverID=FB") });
}

// A listener that accepts the connection but never answers keeps the attempt pending until the
// time limit ends it.
TEST_F(SettingsDialogsTest, DatabaseTestAgainstAServerThatNeverAnswersLeavesTheWindowWorking)
{
    start();
    const SilentListener silent;
    open(frmSettingsDB);
    frmSettingsDB->DBEdit3->setText(str("127.0.0.1"));
    frmSettingsDB->DBEdit1->setText(QString::number(silent.port()));
    frmSettingsDB->DBEdit6->setText(str("/dados/erp.fdb"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // The 20 ms ticker counts event-loop turns. More than one tick proves the attempt did not
    // block the window.
    ticker.start(20);

    frmSettingsDB->Button3->click();

    // Tried, not yet answered: Save and the fields wait, and so does the cursor.
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(frmSettingsDB->Button3->isEnabled());
    EXPECT_FALSE(frmSettingsDB->DBEdit3->isEnabled());
    EXPECT_TRUE(frmSettingsDB->Button4->isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(eventually([this] { return !errors.isEmpty(); }));
    EXPECT_GT(ticks, 1) << "the window's events stopped during the attempt";
    EXPECT_FALSE(errors[0].isEmpty());
    EXPECT_TRUE(frmSettingsDB->isVisible());
    EXPECT_TRUE(frmSettingsDB->Button3->isEnabled());
    EXPECT_TRUE(frmSettingsDB->DBEdit3->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
    EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
    frmSettingsDB->Button4->click();
}

// Cancel during an attempt that would succeed: the late success must not post, write, report or
// re-enable anything on the closed dialog.
TEST_F(SettingsDialogsTest, DatabaseCancelWhileTheConnectionIsTriedDropsItsOutcome)
{
    start();
    const TestDb db;
    open(frmSettingsDB);
    frmSettingsDB->DBEdit3->clear();
    frmSettingsDB->DBEdit1->clear();
    frmSettingsDB->DBEdit6->setText(db.path());

    frmSettingsDB->Button3->click();
    frmSettingsDB->Button4->click();
    // The attempt's thread is gone once its outcome has come back.
    ASSERT_TRUE(eventually([] { return frmSettingsDB->findChildren<QThread *>().isEmpty(); }));

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_FALSE(frmSettingsDB->isVisible());
    EXPECT_EQ(frmSettingsDB->result(), QDialog::Rejected);
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);
    EXPECT_EQ(dm->cdsSettings.text(str("db_database")), str("C:\\ERP\\DADOS.FDB"));
    EXPECT_EQ(readFile(settingsPath()), writeSettingsPacket({ shop }));
    EXPECT_TRUE(frmSettingsDB->Button3->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Each menu command opens its dialog modally with the record in Edit and both timers stopped.
// After the dialog closes, the timers run again with the shop's intervals.
TEST_F(SettingsDialogsTest, CommandsOpenTheirDialogModallyWhileTheTimersWait)
{
    start();
    const struct {
        QAction *command;
        QDialog *dialog;
    } cases[] = {
        { frmMain->Gerais1, frmSettings },
        { frmMain->AcessoWooCommerce1, frmSettingsWoo },
        { frmMain->AcessoBancodedados1, frmSettingsDB },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        runCommand(c.command, [&c](QWidget *dialog) {
            EXPECT_EQ(dialog, c.dialog);
            EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Edit);
            EXPECT_FALSE(frmMain->Timer->isActive());
            EXPECT_FALSE(frmMain->timerOrders->isActive());
        });
        EXPECT_FALSE(c.dialog->isVisible());
        EXPECT_TRUE(frmMain->Timer->isActive());
        EXPECT_TRUE(frmMain->timerOrders->isActive());
        EXPECT_EQ(frmMain->timerOrders->interval(), 300000u);
        EXPECT_EQ(frmMain->Timer->interval(), 420000u);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A packet with the field list and no record leaves each field null. start(false) keeps these
// empty files in place.
TEST_F(SettingsDialogsTest, AFreshRecordSavesAsItComes)
{
    // A file with the field list and no record, in both places start-up looks.
    writeFile(settingsPath(), writeSettingsPacket({}));
    writeFile(exeDir.filePath(str("settings.xml")), writeSettingsPacket({}));
    start(false);

    runCommand(frmMain->Gerais1, [](QWidget *dialog) {
        ASSERT_EQ(dialog, frmSettings);
        frmSettings->Button3->click();
        EXPECT_FALSE(frmSettings->isVisible());
    });

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Both empty intervals fall back to 6 minutes, which is 360000 ms for each timer.
    EXPECT_EQ(saved("tempo_pedido"), str("6"));
    EXPECT_EQ(saved("tempo_produto"), str("6"));
    EXPECT_EQ(frmMain->timerOrders->interval(), 360000u);
    EXPECT_EQ(frmMain->Timer->interval(), 360000u);
}

TEST_F(SettingsDialogsTest, ACommandQueuedAsARunStartsOpensNoDialog)
{
    start();
    // The run has begun but the window has not yet turned busy: the menu is
    // still enabled, as for a click that was waiting in the queue.
    Q_EMIT frmMain->Timer->timeout();
    ASSERT_TRUE(frmMain->Gerais1->isEnabled());
    // A command that arrives while a run is busy opens nothing and leaves the record in Browse.
    runCommand(frmMain->Gerais1, [](QWidget *dialog) { EXPECT_EQ(dialog, nullptr); });
    EXPECT_EQ(dm->cdsSettings.state(), SettingsTable::State::Browse);

    // Once the run is over the command works again.
    ASSERT_TRUE(QTest::qWaitFor([] { return !frmMain->schedule().isBusy(); }, 10000));
    runCommand(frmMain->Gerais1, [](QWidget *dialog) { EXPECT_EQ(dialog, frmSettings); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// With no settings file in either place, each command reports an error naming settings.xml, opens
// no dialog and leaves the Timer running.
TEST_F(SettingsDialogsTest, CommandsWithoutLoadedSettingsShowTheErrorAndOpenNothing)
{
    start(false);
    for (QAction *command :
        { frmMain->Gerais1, frmMain->AcessoWooCommerce1, frmMain->AcessoBancodedados1 }) {
        SCOPED_TRACE(command->objectName().toStdString());
        errors.clear();
        runCommand(command, [](QWidget *dialog) { EXPECT_EQ(dialog, nullptr); });
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(str("settings.xml"))) << errors[0].toStdString();
        EXPECT_TRUE(frmMain->Timer->isActive());
    }
}

// Renders the dialogs for a look by eye: INTEGRADOR_SCREENSHOT_DIR names the folder.
TEST_F(SettingsDialogsTest, Screenshot)
{
    // The test is skipped unless the variable is set. Each dialog is opened with the shop record,
    // grabbed into the folder as a PNG and hidden again.
    const QString folder = qEnvironmentVariable("INTEGRADOR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "INTEGRADOR_SCREENSHOT_DIR not set";
    start();
    const std::pair<QDialog *, const char *> shots[] = {
        { frmSettings, "settings-general.png" },
        { frmSettingsDB, "settings-database.png" },
        { frmSettingsWoo, "settings-store.png" },
    };
    for (const auto &[dialog, file] : shots) {
        open(dialog);
        ASSERT_TRUE(dialog->grab().save(QDir(folder).filePath(str(file))));
        dialog->hide();
    }
}
