// The IDE: `veltrix [FILE.oss] [/A]`.
#include "mainwindow/profileditor.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanto"));
    QApplication::setApplicationName(QStringLiteral("Veltrix.3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrix/veltrix.svg")));
    TProfilEditor window(QApplication::arguments().mid(1));
    window.show();
    // For start-up measurements: quit once the first activation (queued by show) has run.
    if (qEnvironmentVariableIsSet("VELTRIX_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
