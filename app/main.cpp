// The IDE: `veltrix [FILE.oss] [/A]`.
#include "app/common/constants.h"
#include "app/mainwindow/profileditor.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The settings key of every QSettings of the program.
    QApplication::setOrganizationName(QLatin1String(SettingsKey::Organization));
    QApplication::setApplicationName(QLatin1String(SettingsKey::Application));
    // No display name: the platform would append it to every window title, and
    // the main window's title already begins with the program's name.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrix/veltrix.svg")));
    TMessageBoxPrompts prompts;
    TProfilEditor window(prompts, QApplication::arguments().mid(1));
    window.show();
    // For start-up measurements: quit once the first activation (queued by show) has run.
    if (qEnvironmentVariableIsSet("VELTRIX_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
