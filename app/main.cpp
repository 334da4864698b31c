#include "app/uMain.h"
#include "data/Tdm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Nothing connects here: every run connects anew.
    dm = new Tdm;
    frmMain = new TfrmMain;
    dm->setReporter(&frmMain->reporter());

    frmMain->show();
    const int result = QApplication::exec();

    dm->setReporter(nullptr);
    delete frmMain;
    frmMain = nullptr;
    // Closes the settings table, which writes itself back when it changed.
    delete dm;
    dm = nullptr;
    return result;
}
