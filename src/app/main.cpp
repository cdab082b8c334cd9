// Quorvel's entry point. The application frame is not in place yet: the program starts Qt,
// says what it is, and ends.
#include "log/AppLog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationDomain(QStringLiteral("quorvel.org"));
    QApplication::setDesktopFileName(QStringLiteral("org.quorvel.Quorvel"));
    APPLOG_INFO("Quorvel {} started; no windows yet.", QUORVEL_VERSION);
    return 0;
}
