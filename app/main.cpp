// The IDE: `veltrix [FILE.oss] [/A]`.
#include "profileditor.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvanto"));
    QApplication::setApplicationName(QStringLiteral("Veltrix.3"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veltrix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/veltrix/veltrix.svg")));
    TProfilEditor window(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
