#include "app/uMain.h"

#include "app/ErrorDisplay.h"
#include "app/IntervalTimer.h"
#include "app/Logo.h"
#include "app/WindowReporter.h"
#include "config/TimerInterval.h"
#include "data/Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

TfrmMain *frmMain = nullptr;

namespace {
const QString settingsFileName = QStringLiteral("settings.xml");

// Client area and control geometry, in pixels of a 96-dpi screen.
constexpr QSize clientSize(599, 259);
constexpr QRect image1Rect(-2, 8, 601, 49);
constexpr QRect button1Rect(56, 63, 193, 41);
constexpr QRect button2Rect(360, 63, 193, 41);
constexpr QRect mmLogRect(0, 110, 599, 66);
constexpr QPoint lblStatusPos(5, 201);
constexpr QRect progressRect(0, 219, 599, 37);

template <typename T> T *named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
} // namespace

TfrmMain::TfrmMain(const QString &exeDir, QWidget *parent)
    : QMainWindow(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_exeDir(exeDir)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Integração com Wordpress + WooCommerce"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto *client = new QWidget(this);
    client->setFixedSize(clientSize);
    setCentralWidget(client);
    createControls(client);
    createMenu();
    m_reporter = std::make_unique<WindowReporter>(lblStatus, mmLog, Progress);

    Timer = named(new IntervalTimer(this), "Timer");
    timerOrders = named(new IntervalTimer(this), "timerOrders");

    placeWindow();
    showingErrors([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::createControls(QWidget *client)
{
    Image1 = named(new QLabel(client), "Image1");
    Image1->setGeometry(image1Rect);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(logoPixmap(image1Rect.size(), devicePixelRatioF()));

    Button1 = named(new QPushButton(QStringLiteral("Integrar Produtos"), client), "Button1");
    Button1->setGeometry(button1Rect);
    Button2 = named(new QPushButton(QStringLiteral("Verificar Pedidos"), client), "Button2");
    Button2->setGeometry(button2Rect);

    mmLog = named(new QPlainTextEdit(QStringLiteral("Logs"), client), "mmLog");
    mmLog->setGeometry(mmLogRect);
    mmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab into the log.
    mmLog->setTabChangesFocus(true);

    lblStatus = named(new QLabel(client), "lblStatus");
    lblStatus->move(lblStatusPos);
    lblStatus->adjustSize();

    Progress = named(new QProgressBar(client), "Progress");
    Progress->setGeometry(progressRect);
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Progress->setTextVisible(false);
    Progress->setFocusPolicy(Qt::NoFocus);

    setTabOrder(Button1, mmLog);
    setTabOrder(mmLog, Button2);
}

void TfrmMain::createMenu()
{
    mm = named(menuBar(), "mm");

    Integrao1 = named(mm->addMenu(QStringLiteral("Integração")), "Integrao1");
    Forarintegrao1
        = named(Integrao1->addAction(QStringLiteral("&Integrar de produtos")), "Forarintegrao1");
    VerificarProdutos1
        = named(Integrao1->addAction(QStringLiteral("&Verificar Pedidos")), "VerificarProdutos1");

    Configurao1 = named(mm->addMenu(QStringLiteral("&Configurações")), "Configurao1");
    Gerais1 = named(Configurao1->addAction(QStringLiteral("&Configurções Gerais")), "Gerais1");
    AcessoWooCommerce1 = named(
        Configurao1->addAction(QStringLiteral("Acesso &WooCommerce")), "AcessoWooCommerce1");
    AcessoBancodedados1 = named(
        Configurao1->addAction(QStringLiteral("Acesso &Banco de dados")), "AcessoBancodedados1");

    Sair1 = named(mm->addAction(QStringLiteral("&Sair")), "Sair1");
    connect(Sair1, &QAction::triggered, this, &TfrmMain::Sair1Click);
}

void TfrmMain::placeWindow()
{
    setFixedSize(sizeHint());
    if (const QScreen *desktop = screen())
        move(desktop->availableGeometry().center() - rect().center());
}

void TfrmMain::FormCreate()
{
    timerOrders->setInterval(defaultTimerIntervalMs);
    Timer->setInterval(defaultTimerIntervalMs);
    // Tested by its bare name, in the working directory, but loaded from the
    // executable's folder: the two are usually the same.
    if (!QFileInfo::exists(settingsFileName))
        return;
    dm->cdsSettings.loadFromFile(QDir(m_exeDir).filePath(settingsFileName));
    timerOrders->setInterval(timerIntervalMs(dm->cdsSettings, QStringLiteral("tempo_pedido")));
    Timer->setInterval(timerIntervalMs(dm->cdsSettings, QStringLiteral("tempo_produto")));
}

Reporter &TfrmMain::reporter()
{
    return *m_reporter;
}

void TfrmMain::Sair1Click()
{
    QCoreApplication::quit();
}
