#include "widgets/AppTitle.h"

#include <QCoreApplication>
#include <QFileInfo>

// For "/opt/INTEGRADOR.exe" the name is cut to "INTEGRADOR" and the title becomes "Integrador"; an
// empty path gives an empty title.
QString appTitleFromPath(const QString &executablePath)
{
    const QString name = QFileInfo(executablePath).fileName().section(QLatin1Char('.'), 0, 0);
    return name.left(1) + name.mid(1).toLower();
}

QString appTitle()
{
    return appTitleFromPath(QCoreApplication::applicationFilePath());
}
