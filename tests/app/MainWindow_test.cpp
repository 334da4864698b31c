/*
 * Checks how TfrmMain looks and starts up: caption, size, window flags, control geometry, tab
 * order, menu, the exit item, timer intervals read from settings.xml, and how far the log is
 * trimmed. Each test runs with a temporary working directory and a temporary executable folder of
 * its own. Messages sent to the error display are collected in errors, so a test can count them.
 * The window is built through createWindow and destroyed in TearDown before the working directory
 * is restored.
 */
#include "app/IntervalTimer.h"
#include "app/uMain.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "widgets/ErrorDisplay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {
QString str(const char *s)
{
    return QString::fromUtf8(s);
}

// A settings packet holding only the two timer fields that are given.
QByteArray settingsPacket(std::optional<int> tempoPedido, std::optional<int> tempoProduto)
{
    // Builds a settings DATAPACKET: the string fields are 255 wide and the integer fields are i4,
    // except type_stock, which is a string.
    QByteArray fields;
    for (const char *name : { "sgdb", "db_host", "db_user", "db_password", "db_database", "db_port",
             "woo_consumer_key", "woo_consumer_secret", "woo_api_base" })
        fields
            += QByteArray("<FIELD attrname=\"") + name + "\" fieldtype=\"string\" WIDTH=\"255\"/>";
    for (const char *name :
        { "empresa_id", "local_estoque_id", "type_stock", "tempo_pedido", "tempo_produto" })
        fields += QByteArray("<FIELD attrname=\"") + name + "\" fieldtype=\""
            + (qstrcmp(name, "type_stock") == 0 ? "string\" WIDTH=\"255" : "i4") + "\"/>";
    // The row always holds sgdb FB and empresa_id 1; a timer field appears only when given, so a
    // missing attribute reads as null.
    QByteArray row = "<ROW sgdb=\"FB\" empresa_id=\"1\"";
    if (tempoPedido)
        row += " tempo_pedido=\"" + QByteArray::number(*tempoPedido) + '"';
    if (tempoProduto)
        row += " tempo_produto=\"" + QByteArray::number(*tempoProduto) + '"';
    row += "/>";
    return "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
           "Version=\"2.0\"><METADATA><FIELDS>"
        + fields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + row + "</ROWDATA></DATAPACKET>";
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Start-up as the program does it, in a working directory and an executable's
// folder of the test's own; errors for the display are collected.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workDir.isValid() && exeDir.isValid());
        previousDir = QDir::currentPath();
        QDir::setCurrent(workDir.path());
        // Each message meant for the error display is collected in errors; TearDown sets the hook
        // back to empty.
        setErrorDisplay([this](const QString &message) { errors << message; });
        dm = new Tdm;
    }

    void TearDown() override
    {
        window.reset();
        delete dm;
        dm = nullptr;
        setErrorDisplay({});
        QDir::setCurrent(previousDir);
    }

    TfrmMain &createWindow()
    {
        // exeDir stands in for the executable's folder, and the window looks there for settings.
        window = std::make_unique<TfrmMain>(exeDir.path());
        return *window;
    }

    QTemporaryDir workDir;
    QTemporaryDir exeDir;
    QString previousDir;
    QStringList errors;
    std::unique_ptr<TfrmMain> window;
};
} // namespace

TEST_F(MainWindowTest, WindowHasItsCaptionFixedSizeAndTitleBar)
{
    TfrmMain &w = createWindow();
    w.show();

    EXPECT_EQ(w.windowTitle(), str("Integração com Wordpress + WooCommerce"));
    EXPECT_EQ(w.centralWidget()->size(), QSize(599, 259));
    // Only the menu bar adds height to the 259 px central area.
    EXPECT_EQ(w.height(), w.menuBar()->height() + 259);
    // Equal minimum and maximum sizes keep the window at a fixed size.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.font().family(), str("Tahoma"));
    EXPECT_EQ(w.font().pixelSize(), 11);
    // Centred give or take the frame, whose size is known only once shown.
    const QPoint offCentre = w.geometry().center() - w.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 16);
}

TEST_F(MainWindowTest, ControlsStartWhereAndAsTheyShould)
{
    TfrmMain &w = createWindow();
    const struct {
        const char *name;
        QRect geometry;
        QString text;
    } controls[] = {
        { "Image1", { -2, 8, 601, 49 }, {} },
        { "Button1", { 56, 63, 193, 41 }, str("Integrar Produtos") },
        { "Button2", { 360, 63, 193, 41 }, str("Verificar Pedidos") },
        { "mmLog", { 0, 110, 599, 66 }, str("Logs") },
        { "Progress", { 0, 219, 599, 37 }, {} },
    };
    for (const auto &c : controls) {
        // Controls are found by object name, so these names must match the window's own.
        const auto *control = w.findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(w.Button1->text(), str("Integrar Produtos"));
    EXPECT_EQ(w.Button2->text(), str("Verificar Pedidos"));
    EXPECT_FALSE(w.Image1->pixmap().isNull());

    EXPECT_EQ(w.mmLog->toPlainText(), str("Logs"));
    EXPECT_FALSE(w.mmLog->isReadOnly());
    EXPECT_EQ(w.mmLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    EXPECT_EQ(w.lblStatus->objectName(), str("lblStatus"));
    EXPECT_EQ(w.lblStatus->pos(), QPoint(5, 201));
    EXPECT_TRUE(w.lblStatus->text().isEmpty());

    EXPECT_EQ(w.Progress->minimum(), 0);
    EXPECT_EQ(w.Progress->maximum(), 100);
    EXPECT_EQ(w.Progress->value(), 0);
    EXPECT_EQ(w.Progress->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, TabGoesFromButton1ThroughTheLogToButton2)
{
    TfrmMain &w = createWindow();
    const QList<QWidget *> controls { w.Button1, w.Button2, w.mmLog, w.Progress, w.lblStatus,
        w.Image1 };
    QList<QWidget *> order;
    // Goes once round the focus chain from Button1, keeping only the listed controls that take
    // Tab; the expected order is Button1, the log, Button2.
    QWidget *next = w.Button1;
    do {
        if (controls.contains(next) && (next->focusPolicy() & Qt::TabFocus))
            order << next;
        next = next->nextInFocusChain();
    } while (next != w.Button1);
    EXPECT_EQ(order, (QList<QWidget *> { w.Button1, w.mmLog, w.Button2 }));

    // Tab inside the log moves on rather than typing a tab.
    EXPECT_TRUE(w.mmLog->tabChangesFocus());
}

TEST_F(MainWindowTest, MenuHasItsItemsInOrder)
{
    TfrmMain &w = createWindow();
    // One line per item: indented under its menu, object name, caption.
    QStringList items;
    // A top-level action with a submenu gives a line with the menu's object name and then one
    // indented line for each of its items.
    for (const QAction *top : w.mm->actions()) {
        if (const auto *menu = top->menu<QMenu *>()) {
            items << menu->objectName() + u' ' + top->text();
            for (const QAction *item : menu->actions())
                items << QStringLiteral("  ") + item->objectName() + u' ' + item->text();
        } else {
            items << top->objectName() + u' ' + top->text();
        }
    }

    EXPECT_EQ(w.mm->objectName(), str("mm"));
    // Captions are compared exactly as they are, ampersand shortcuts included.
    EXPECT_EQ(items,
        (QStringList { str("Integrao1 Integração"), str("  Forarintegrao1 &Integrar de produtos"),
            str("  Reenviartodos1 Reenviar &todos os produtos"),
            str("  VerificarProdutos1 &Verificar Pedidos"), str("Configurao1 &Configurações"),
            str("  Gerais1 &Configurções Gerais"), str("  AcessoWooCommerce1 Acesso &WooCommerce"),
            str("  AcessoBancodedados1 Acesso &Banco de dados"), str("Sair1 &Sair") }));
}

TEST_F(MainWindowTest, SairEndsTheProgram)
{
    TfrmMain &w = createWindow();
    w.show();
    QObject guard;
    // Sair1 is triggered once the event loop is running, and exec must then return 0.
    QTimer::singleShot(0, &guard, [&w] { w.Sair1->trigger(); });
    // Only there so that a broken exit fails instead of hanging.
    QTimer::singleShot(10000, &guard, [] { QCoreApplication::exit(1); });

    EXPECT_EQ(QApplication::exec(), 0);
    // Closing the last window asks once more; the next test must not get that.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

TEST_F(MainWindowTest, FormCreateTakesTheTimerIntervalsFromTheSettings)
{
    // Beside a file in the executable's folder the working directory's is never read.
    const QByteArray placeholder("not read");
    // A settings minute is 60000 ms: 10 gives 600000 ms, a null tempo_produto gives 6 minutes, and
    // a negative value gives 0. 71583 minutes would pass the 32-bit limit, so it is clamped to
    // 71582 minutes, 4294920000 ms, the largest whole number of minutes that fits. A file that is
    // not a settings packet leaves the defaults and raises one error that names settings.xml.
    const struct {
        const char *name;
        std::optional<QByteArray> workDirFile;
        std::optional<QByteArray> exeDirFile;
        quint32 timerOrders;
        quint32 timer;
        bool error;
    } cases[] = {
        { "no settings file", std::nullopt, std::nullopt, 360000, 360000, false },
        { "both set", placeholder, settingsPacket(10, 30), 600000, 1800000, false },
        { "tempo_produto null", placeholder, settingsPacket(10, std::nullopt), 600000, 360000,
            false },
        { "tempo_pedido 0", placeholder, settingsPacket(0, 30), 0, 1800000, false },
        { "beyond 32 bits or negative", placeholder, settingsPacket(71583, -5), 4294920000u, 0,
            false },
        { "a larger value in a file keeps the clamp", placeholder, settingsPacket(360000, 360000),
            4294920000u, 4294920000u, false },
        // An installed program's folder holds none: the working directory's is read.
        { "only in the working directory", settingsPacket(10, 30), std::nullopt, 600000, 1800000,
            false },
        { "not a settings packet", placeholder, QByteArray("settings"), 360000, 360000, true },
        // Without a file in the working directory nothing is loaded at all.
        { "only in the executable's folder", std::nullopt, settingsPacket(10, 30), 360000, 360000,
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed for each case, so only this case's files are present.
        QDir(workDir.path()).remove(str("settings.xml"));
        QDir(exeDir.path()).remove(str("settings.xml"));
        if (c.workDirFile)
            writeFile(workDir.filePath(str("settings.xml")), *c.workDirFile);
        if (c.exeDirFile)
            writeFile(exeDir.filePath(str("settings.xml")), *c.exeDirFile);
        errors.clear();
        delete dm;
        dm = new Tdm;

        TfrmMain &w = createWindow();

        EXPECT_EQ(w.timerOrders->interval(), c.timerOrders);
        EXPECT_EQ(w.Timer->interval(), c.timer);
        // A timer counts down only when its interval is above 0.
        EXPECT_EQ(w.timerOrders->isActive(), c.timerOrders > 0);
        EXPECT_EQ(w.Timer->isActive(), c.timer > 0);
        EXPECT_EQ(errors.size(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(errors.value(0).contains(str("settings.xml")))
                << errors.value(0).toStdString();
        }
        window.reset();
    }
}

// Renders the window for a look by eye: INTEGRADOR_SCREENSHOT_DIR names the folder.
TEST_F(MainWindowTest, TheLogKeepsItsLast5000LinesAndFollowsTheLast)
{
    TfrmMain &w = createWindow();
    w.show();
    // One batch larger than the limit, then single lines, as a worker sends them.
    for (int i = 1; i <= 6000; ++i)
        w.reporter().log(QString::number(i));
    QCoreApplication::processEvents();
    w.reporter().log(str("Response: a\nb"));
    w.reporter().status(str("Produto 6001"));
    QCoreApplication::processEvents();

    const QStringList lines = w.mmLog->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), 5000);
    EXPECT_EQ(lines.first(), str("1004"));
    // The status text ends up in the log as its own line, after the two lines of the log message.
    EXPECT_EQ(lines.mid(4997), (QStringList { str("Response: a"), str("b"), str("Produto 6001") }));
    const QScrollBar *bar = w.mmLog->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The scroll bar sits at its maximum, so the view follows the last line.
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(MainWindowTest, Screenshot)
{
    // Runs only when the variable names a folder; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("INTEGRADOR_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "INTEGRADOR_SCREENSHOT_DIR not set";
    TfrmMain &w = createWindow();
    w.show();
    ASSERT_TRUE(w.grab().save(QDir(folder).filePath(str("main-window.png"))));

    // The second image shows a progress of 4 of 10.
    w.reporter().progressStart(10, {});
    for (int i = 1; i <= 4; ++i)
        w.reporter().progressInc(QStringLiteral("Produto %1 de 10 enviado").arg(i));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(folder).filePath(str("main-window-reporting.png"))));

    w.reporter().progressFinish({});
    QCoreApplication::processEvents();
    // The third image is taken between StartProcess and FinishProcess.
    w.StartProcess();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grab().save(QDir(folder).filePath(str("main-window-busy.png"))));
    w.FinishProcess();
}
