#include "app/uMain.h"

#include "app/IntervalTimer.h"
#include "app/RunSchedule.h"
#include "app/WindowReporter.h"
#include "app/Worker.h"
#include "catalog/Integrate.h"
#include "config/TimerInterval.h"
#include "config/uSettings.h"
#include "config/uSettingsDB.h"
#include "config/uSettingsWoo.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/Logo.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <functional>
#include <utility>

TfrmMain *frmMain = nullptr;

namespace {
const QString settingsFileName = QStringLiteral("settings.xml");
const QString busyText
    = QStringLiteral("Aguarde... Processando. Não feche o integrador e não desligue o computador.");
const QString closingText
    = QStringLiteral("Finalizando a execução atual. O integrador será fechado ao terminar.");

// Client area and control geometry, in pixels of a 96-dpi screen.
constexpr QSize clientSize(599, 259);
constexpr QRect image1Rect(-2, 8, 601, 49);
constexpr QRect button1Rect(56, 63, 193, 41);
constexpr QRect button2Rect(360, 63, 193, 41);
constexpr QRect mmLogRect(0, 110, 599, 66);
constexpr QPoint lblStatusPos(5, 201);
constexpr QRect progressRect(0, 219, 599, 37);

constexpr int logLineLimit = 5000;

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

    createWorkers();
    createSchedule();
    connectRunCommands();

    placeWindow();
    showingErrors([this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    // Reached during a run only when the program was asked to quit some other
    // way than the close box. The run still calls into this window and must
    // not be cut short: keep the window working until it has ended, and let
    // no kept tick start another one.
    m_schedule->shutDown();
    if (runInProgress())
        setStatusText(closingText);
    while (runInProgress())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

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
    // Months of running must not grow memory; the log file keeps the rest.
    mmLog->setMaximumBlockCount(logLineLimit);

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
    Reenviartodos1 = named(
        Integrao1->addAction(QStringLiteral("Reenviar &todos os produtos")), "Reenviartodos1");
    VerificarProdutos1
        = named(Integrao1->addAction(QStringLiteral("&Verificar Pedidos")), "VerificarProdutos1");

    Configurao1 = named(mm->addMenu(QStringLiteral("&Configurações")), "Configurao1");
    Gerais1 = named(Configurao1->addAction(QStringLiteral("&Configurções Gerais")), "Gerais1");
    AcessoWooCommerce1 = named(
        Configurao1->addAction(QStringLiteral("Acesso &WooCommerce")), "AcessoWooCommerce1");
    AcessoBancodedados1 = named(
        Configurao1->addAction(QStringLiteral("Acesso &Banco de dados")), "AcessoBancodedados1");
    connect(Gerais1, &QAction::triggered, this, &TfrmMain::Gerais1Click);
    connect(AcessoWooCommerce1, &QAction::triggered, this, &TfrmMain::AcessoWooCommerce1Click);
    connect(AcessoBancodedados1, &QAction::triggered, this, &TfrmMain::AcessoBancodedados1Click);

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
    timerOrders->setInterval(defaultTimerMinutes * minuteMs);
    Timer->setInterval(defaultTimerMinutes * minuteMs);
    // Tested by its bare name, in the working directory, and loaded from the
    // executable's folder when that holds one: the two are usually the same.
    // An installed program's folder holds none; the dialogs write the file
    // into the working directory, so that is where it is read then.
    if (!QFileInfo::exists(settingsFileName))
        return;
    const QString besideProgram = QDir(m_exeDir).filePath(settingsFileName);
    dm->cdsSettings.loadFromFile(
        QFileInfo::exists(besideProgram) ? besideProgram : QString(settingsFileName));
    applyTimerIntervals();
}

void TfrmMain::applyTimerIntervals()
{
    m_schedule->applyIntervals(dm->cdsSettings);
}

Reporter &TfrmMain::reporter()
{
    return *m_reporter;
}

void TfrmMain::Sair1Click()
{
    QCoreApplication::quit();
}

void TfrmMain::Gerais1Click()
{
    showSettingsDialog(frmSettings);
}

void TfrmMain::AcessoWooCommerce1Click()
{
    showSettingsDialog(frmSettingsWoo);
}

void TfrmMain::AcessoBancodedados1Click()
{
    showSettingsDialog(frmSettingsDB);
}

// The timers wait while a dialog is open, so that no run starts on half-edited
// settings or while the database dialog tries its connection; they count a
// full interval again once it closes. A run reads the record while it goes
// on, so no dialog opens during one, not even from a click that was queued
// before the menu went off.
void TfrmMain::showSettingsDialog(SettingsDialog *dialog)
{
    if (m_schedule->isBusy() || m_closeWhenIdle)
        return;
    showingErrors([this, dialog] {
        dm->cdsSettings.edit();
        m_schedule->hold();
        const QMetaObject::Connection applying
            = connect(dialog, &SettingsDialog::saved, this, &TfrmMain::applyTimerIntervals);
        dialog->exec();
        disconnect(applying);
        m_schedule->release();
    });
}

void TfrmMain::createWorkers()
{
    Worker::Events catalog {
        .OnBeforeExecute = std::bind_front(&TfrmMain::threadBeforeExecute, this),
        .OnRun = std::bind_front(&TfrmMain::threadRun, this),
        .OnAfterRun = std::bind_front(&TfrmMain::threadAfterRun, this),
        .OnAfterExecute = std::bind_front(&TfrmMain::threadAfterExecute, this),
        .OnException = std::bind_front(&TfrmMain::threadException, this),
        .OnTerminate = std::bind_front(&TfrmMain::threadTerminate, this),
    };
    thread = named(new Worker(std::move(catalog), this), "thread");

    Worker::Events orders {
        .OnBeforeExecute = std::bind_front(&TfrmMain::threadOrdersBeforeExecute, this),
        .OnRun = std::bind_front(&TfrmMain::threadOrdersRun, this),
        .OnAfterRun = std::bind_front(&TfrmMain::threadOrdersAfterRun, this),
        .OnAfterExecute = std::bind_front(&TfrmMain::threadOrdersAfterExecute, this),
        .OnException = std::bind_front(&TfrmMain::threadOrdersException, this),
        .OnTerminate = std::bind_front(&TfrmMain::threadOrdersTerminate, this),
    };
    threadOrders = named(new Worker(std::move(orders), this), "threadOrders");
}

void TfrmMain::createSchedule()
{
    m_schedule = new RunSchedule(
        [this](RunSchedule::Job job) {
            // Set before the worker starts, so only the run it starts reads it.
            if (job == RunSchedule::Job::Catalog && m_fullPushCommand)
                requestFullPush();
            (job == RunSchedule::Job::Catalog ? thread : threadOrders)->Start();
        },
        this);
    Timer = named(m_schedule->timer(RunSchedule::Job::Catalog), "Timer");
    timerOrders = named(m_schedule->timer(RunSchedule::Job::Orders), "timerOrders");
}

void TfrmMain::connectRunCommands()
{
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);
    connect(Forarintegrao1, &QAction::triggered, this, &TfrmMain::Forarintegrao1Click);
    connect(Reenviartodos1, &QAction::triggered, this, &TfrmMain::Reenviartodos1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmMain::Button2Click);
    connect(VerificarProdutos1, &QAction::triggered, this, &TfrmMain::VerificarProdutos1Click);
}

void TfrmMain::setJobs(Job integrate, Job orders)
{
    m_integrate = std::move(integrate);
    m_orders = std::move(orders);
}

// A command during a run is refused, not kept: the user sees the busy state.
void TfrmMain::Button1Click()
{
    m_schedule->requestRun(RunSchedule::Job::Catalog);
}

void TfrmMain::Forarintegrao1Click()
{
    m_schedule->requestRun(RunSchedule::Job::Catalog);
}

// The same run as a full push; a refused command asks for nothing later.
void TfrmMain::Reenviartodos1Click()
{
    m_fullPushCommand = true;
    m_schedule->requestRun(RunSchedule::Job::Catalog);
    m_fullPushCommand = false;
}

void TfrmMain::Button2Click()
{
    m_schedule->requestRun(RunSchedule::Job::Orders);
}

void TfrmMain::VerificarProdutos1Click()
{
    m_schedule->requestRun(RunSchedule::Job::Orders);
}

bool TfrmMain::runInProgress() const
{
    return thread->isRunning() || threadOrders->isRunning();
}

// The schedule switches the timers.
void TfrmMain::StartProcess()
{
    setStatusText(busyText);
    setCommandsEnabled(false);
    repaint();
}

void TfrmMain::FinishProcess()
{
    setStatusText({});
    Progress->setValue(0);
    setCommandsEnabled(true);
    repaint();
}

void TfrmMain::setStatusText(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->adjustSize();
}

void TfrmMain::setCommandsEnabled(bool enabled)
{
    for (QAction *item : mm->actions())
        item->setEnabled(enabled);
    // Both buttons, not only the running worker's: the other run must not
    // start either.
    Button1->setEnabled(enabled);
    Button2->setEnabled(enabled);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!runInProgress()) {
        QMainWindow::closeEvent(event);
        return;
    }
    // The window closes when the run's end arrives (leaveBusyState).
    event->ignore();
    m_closeWhenIdle = true;
    m_schedule->shutDown();
    setStatusText(closingText);
}

void TfrmMain::threadBeforeExecute(Worker *)
{
    enterBusyState();
}

void TfrmMain::threadRun(Worker *)
{
    runJob(m_integrate);
}

void TfrmMain::threadAfterRun(Worker *Sender)
{
    Sender->Stop();
}

void TfrmMain::threadAfterExecute(Worker *Sender)
{
    Sender->Stop();
}

void TfrmMain::threadException(Worker *Sender, std::exception_ptr)
{
    // Shown to nobody; the buttons come back with the busy state's end.
    Sender->Stop();
}

void TfrmMain::threadTerminate(Worker *)
{
    leaveBusyState();
}

void TfrmMain::threadOrdersBeforeExecute(Worker *)
{
    enterBusyState();
}

void TfrmMain::threadOrdersRun(Worker *)
{
    runJob(m_orders);
}

void TfrmMain::threadOrdersAfterRun(Worker *Sender)
{
    Sender->Stop();
}

void TfrmMain::threadOrdersAfterExecute(Worker *Sender)
{
    Sender->Stop();
}

void TfrmMain::threadOrdersException(Worker *Sender, std::exception_ptr)
{
    Sender->Stop();
}

void TfrmMain::threadOrdersTerminate(Worker *)
{
    leaveBusyState();
}

void TfrmMain::enterBusyState()
{
    // On the worker: the window has to be busy before the job begins.
    QMetaObject::invokeMethod(this, &TfrmMain::StartProcess, Qt::BlockingQueuedConnection);
}

void TfrmMain::runJob(const Job &job)
{
    // The worker's button went off with the busy state. An error ends the
    // run; its box holds the run, and with it the busy state, until closed.
    // It goes through dm's reporter, like every other report, so that
    // whatever wraps the window's reporter (the log file) sees it too.
    try {
        if (job)
            job();
    } catch (const std::exception &e) {
        ::error(errorText(e));
    }
}

void TfrmMain::leaveBusyState()
{
    FinishProcess();
    // May start the other job at once, when its tick came during this run.
    m_schedule->runEnded();
    if (m_closeWhenIdle)
        close();
}
