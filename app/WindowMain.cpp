#include "app/WindowMain.h"

#include "app/CommandLine.h"
#include "app/InstanceLock.h"
#include "app/uMain.h"
#include "catalog/Integrate.h"
#include "config/uSettings.h"
#include "config/uSettingsDB.h"
#include "config/uSettingsWoo.h"
#include "data/LogFileReporter.h"
#include "data/Tdm.h"
#include "orders/Orders.h"
#include "widgets/ErrorDisplay.h"

#include <QApplication>

int windowMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    InstanceLock lock;
    if (!lock.acquire()) {
        showError(lock.refusal());
        return ExitCode::alreadyRunning;
    }

    // Nothing connects here: every run connects anew.
    dm = new Tdm;
    frmMain = new TfrmMain;
    frmMain->setJobs(integrate, Orders);
    // Hidden until their menu commands show them.
    frmSettingsDB = new TfrmSettingsDB(frmMain);
    frmSettingsWoo = new TfrmSettingsWoo(frmMain);
    frmSettings = new TfrmSettings(frmMain);
    LogFileReporter reporter(frmMain->reporter());
    dm->setReporter(&reporter);

    frmMain->show();
    const int result = QApplication::exec();

    delete frmSettings;
    frmSettings = nullptr;
    delete frmSettingsWoo;
    frmSettingsWoo = nullptr;
    delete frmSettingsDB;
    frmSettingsDB = nullptr;
    // Waits for a run still in progress, which reports to the window until it ends.
    delete frmMain;
    frmMain = nullptr;
    dm->setReporter(nullptr);
    // Closes the settings table, which writes itself back when it changed.
    delete dm;
    dm = nullptr;
    return result;
}
