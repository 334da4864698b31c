#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QString>

#include <memory>

class IntervalTimer;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Reporter;
class WindowReporter;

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

    // Where the jobs' reports reach this window.
    Reporter &reporter();

    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;
    QPlainTextEdit *mmLog;
    QLabel *lblStatus;
    QProgressBar *Progress;

    QMenuBar *mm;
    QMenu *Integrao1;
    QAction *Forarintegrao1;
    QAction *VerificarProdutos1;
    QMenu *Configurao1;
    QAction *Gerais1;
    QAction *AcessoWooCommerce1;
    QAction *AcessoBancodedados1;
    QAction *Sair1;

    IntervalTimer *Timer;
    IntervalTimer *timerOrders;

private:
    void createControls(QWidget *client);
    void createMenu();
    void placeWindow();
    void Sair1Click();

    QString m_exeDir;
    std::unique_ptr<WindowReporter> m_reporter;
};

extern TfrmMain *frmMain;
