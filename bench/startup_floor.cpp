// The floor of the start-up benchmark: a Qt Widgets program that shows one label, probed as
// quorvel is (src/app/FirstPaintProbe.h).
#include "app/FirstPaintProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    quorvel::FirstPaintProbe::installIfAsked();
    QLabel label(QStringLiteral("Hello"));
    label.show();
    return QApplication::exec();
}
