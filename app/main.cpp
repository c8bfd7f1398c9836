#include "mainwindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanto"));
    QApplication::setApplicationName(QStringLiteral("Veltrix.3"));
    TProfilEditor window;
    window.loadFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Scripts/welcome.ost")));
    window.show();
    return app.exec();
}
