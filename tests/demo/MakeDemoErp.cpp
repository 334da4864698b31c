// Creates the demo ERP database. Usage: make-demo-erp <database file>
#include "DemoErp.h"

#include "exchange/Error.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing text needs a GUI platform, never a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-erp <database file>\n");
        return 2;
    }
    try {
        createDemoErp(QString::fromLocal8Bit(argv[1]));
    } catch (const Error &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
    return 0;
}
