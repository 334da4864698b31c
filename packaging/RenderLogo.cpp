// Draws the logo badge into a square PNG, for the package's icon:
//   integrador-logo FILE.png SIZE
#include "widgets/Logo.h"

#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int size = argc == 3 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (size <= 0) {
        std::fputs("uso: integrador-logo ARQUIVO.png TAMANHO\n", stderr);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    if (!logoBadgePixmap(QSize(size, size)).save(file, "PNG")) {
        std::fprintf(stderr, "Não foi possível gravar %s\n", argv[1]);
        return 1;
    }
    return 0;
}
