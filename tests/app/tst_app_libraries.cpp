// The shared libraries the `orvio` executable loads before main(): libcurl
// (and the thirty-odd libraries behind it) and libmpv are opened on first use,
// QtPdf belongs to a kit view the app never shows. Each of them linked back in
// would add its loading to every start-up, silently.
#include <QProcess>
#include <QStringList>
#include <QTest>

class AppLibrariesTest : public QObject
{
    Q_OBJECT

private:
    // The executable's NEEDED entries, read by readelf.
    static QStringList neededLibraries()
    {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(ORVIO_APP_PATH)});
        if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
            return {};
        QStringList needed;
        const QStringList lines = QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (!line.contains(QLatin1String("(NEEDED)")))
                continue;
            const qsizetype open = line.indexOf(QLatin1Char('['));
            const qsizetype close = line.indexOf(QLatin1Char(']'), open);
            if (open >= 0 && close > open)
                needed.append(line.mid(open + 1, close - open - 1));
        }
        return needed;
    }

private slots:
    void notLoadedBeforeMain_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("libcurl") << QStringLiteral("libcurl");
        QTest::newRow("libmpv") << QStringLiteral("libmpv");
        QTest::newRow("QtPdf") << QStringLiteral("libQt6Pdf");
    }

    void notLoadedBeforeMain()
    {
        QFETCH(QString, library);
        const QStringList needed = neededLibraries();
        // The reading itself works: the executable needs Qt's core.
        QVERIFY2(needed.contains(QStringLiteral("libQt6Core.so.6")), qPrintable(needed.join(QLatin1Char(' '))));
        for (const QString &name : needed)
            QVERIFY2(!name.startsWith(library + QLatin1Char('.')), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(AppLibrariesTest)
#include "tst_app_libraries.moc"
