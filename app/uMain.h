#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class IntervalTimer;
class QAction;
class QCloseEvent;
class SettingsDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Reporter;
class RunSchedule;
class WindowReporter;
class Worker;

// The main window: the user's whole view of the system. Other parts of the
// application reach its controls, menu and timers through `frmMain`.
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // Settings are loaded from exeDir; errors of that go to the error display.
    explicit TfrmMain(
        const QString &exeDir = QCoreApplication::applicationDirPath(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Sets both timers to 6 minutes, then, when "settings.xml" is in the
    // working directory, loads the settings from the executable's folder and
    // takes the intervals from them. Throws Error when loading fails.
    void FormCreate();
    // Sets both timers from the settings' intervals in minutes, 6 minutes for
    // an empty one; each countdown starts anew.
    void applyTimerIntervals();

    // Which job runs when; `Timer` and `timerOrders` are its timers.
    RunSchedule &schedule() { return *m_schedule; }

    // Where the jobs' reports reach this window.
    Reporter &reporter();

    // The catalog run and the order run that the two workers execute.
    using Job = std::function<void()>;
    void setJobs(Job integrate, Job orders);

    // Enter and leave the busy state; user-interface thread only.
    void StartProcess();
    void FinishProcess();

    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPlainTextEdit *mmLog;
    QLabel *lblStatus;
    QProgressBar *Progress;

    QMenuBar *mm;
    QMenu *Integrao1;
    QAction *Forarintegrao1;
    QAction *Reenviartodos1;
    QAction *VerificarProdutos1;
    QMenu *Configurao1;
    QAction *Gerais1;
    QAction *AcessoWooCommerce1;
    QAction *AcessoBancodedados1;
    QAction *Sair1;

    // The catalog's and the orders' timer; each starts its own job.
    IntervalTimer *Timer;
    IntervalTimer *timerOrders;

    Worker *thread;
    Worker *threadOrders;

protected:
    // During a run the window stays open until the run has ended.
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls(QWidget *client);
    void createMenu();
    void placeWindow();
    void Sair1Click();
    void Gerais1Click();
    void AcessoWooCommerce1Click();
    void AcessoBancodedados1Click();
    void showSettingsDialog(SettingsDialog *dialog);

    void createWorkers();
    void createSchedule();
    void connectRunCommands();
    void Button1Click();
    void Forarintegrao1Click();
    void Reenviartodos1Click();
    void Button2Click();
    void VerificarProdutos1Click();
    bool runInProgress() const;
    void setStatusText(const QString &text);
    void setCommandsEnabled(bool enabled);

    // Handlers of the catalog worker `thread`.
    void threadBeforeExecute(Worker *Sender);
    void threadRun(Worker *Sender);
    void threadAfterRun(Worker *Sender);
    void threadAfterExecute(Worker *Sender);
    void threadException(Worker *Sender, std::exception_ptr error);
    void threadTerminate(Worker *Sender);
    // Handlers of the order worker `threadOrders`.
    void threadOrdersBeforeExecute(Worker *Sender);
    void threadOrdersRun(Worker *Sender);
    void threadOrdersAfterRun(Worker *Sender);
    void threadOrdersAfterExecute(Worker *Sender);
    void threadOrdersException(Worker *Sender, std::exception_ptr error);
    void threadOrdersTerminate(Worker *Sender);
    // What the two workers' handlers have in common.
    void enterBusyState();
    void runJob(const Job &job);
    void leaveBusyState();

    QString m_exeDir;
    std::unique_ptr<WindowReporter> m_reporter;
    RunSchedule *m_schedule = nullptr;
    Job m_integrate;
    Job m_orders;
    bool m_closeWhenIdle = false;
    bool m_fullPushCommand = false; // while the full push command asks for its run
};

extern TfrmMain *frmMain;
