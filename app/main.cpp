#include "app/LaunchOptions.h"
#include "platform/TlsTrust.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvio"));
    QApplication::setApplicationName(QStringLiteral("Orvio TV"));
    QApplication::setApplicationVersion(QStringLiteral(ORVIO_VERSION));

    const orvio::LaunchOptions options =
        orvio::LaunchOptions::parse(application.arguments(), QProcessEnvironment::systemEnvironment().toStringList());
    if (!options.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }
    if (!options.caFile.isEmpty() && !orvio::TlsTrust::addCaCertificatesFromFile(options.caFile))
        return 2;

    // The window of the tablet layout: landscape, the size of the device profile's screen.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orvio TV"));
    auto *label = new QLabel(QStringLiteral("Orvio TV"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 768);
    window.show();
    return application.exec();
}
