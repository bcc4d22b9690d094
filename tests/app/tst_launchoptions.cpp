/*
 * Checks LaunchOptions::parse against tables of argv lists and KEY=value environment lists. The
 * rows cover where the endpoints address and CA file come from, which device profile is picked,
 * and that bare arguments are kept as links to open. A non-empty error marks a refusal, and the
 * other fields of a refused parse are not compared.
 */
#include "app/LaunchOptions.h"

#include <QTest>

using orvio::LaunchOptions;

class TestLaunchOptions : public QObject
{
    Q_OBJECT

private slots:
    void endpoints_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("endpoints");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<bool>("accepted");

        // The expected address is read from LaunchOptions itself, so the row follows that default;
        // with no option set, the CA file is empty.
        const QString fixed = LaunchOptions::defaultEndpointsUrl().toString();
        QTest::newRow("built-in address") << QStringList{"orvio"} << QStringList{} << fixed << "" << true;
        QTest::newRow("environment")
            << QStringList{"orvio"}
            << QStringList{"ORVIO_ENDPOINTS_URL=https://127.0.0.1:9/prod.json", "ORVIO_CA_FILE=/tmp/ca.pem"}
            << "https://127.0.0.1:9/prod.json" << "/tmp/ca.pem" << true;
        // Both sources set both values, so each field separately shows the command line beating
        // the environment.
        QTest::newRow("command line wins")
            << QStringList{"orvio", "--endpoints-url", "https://127.0.0.1:7/prod.json", "--ca-file", "/a.pem"}
            << QStringList{"ORVIO_ENDPOINTS_URL=https://127.0.0.1:9/prod.json", "ORVIO_CA_FILE=/b.pem"}
            << "https://127.0.0.1:7/prod.json" << "/a.pem" << true;
        // An http address is refused although well formed; in these rows only https endpoints are
        // accepted.
        QTest::newRow("plain http refused")
            << QStringList{"orvio", "--endpoints-url", "http://127.0.0.1:7/prod.json"} << QStringList{} << ""
            << "" << false;
        // An option parse doesn't know refuses the whole launch instead of being skipped.
        QTest::newRow("unknown option refused")
            << QStringList{"orvio", "--insecure"} << QStringList{} << "" << "" << false;
    }

    void endpoints()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, endpoints);
        QFETCH(QString, caFile);
        QFETCH(bool, accepted);

        const LaunchOptions options = LaunchOptions::parse(arguments, environment);
        // accepted must equal an empty error, so a wrongly refused row and a wrongly accepted row
        // both fail here.
        QCOMPARE(options.error.isEmpty(), accepted);
        // A refused parse promises no field values, so none are checked.
        if (!accepted)
            return;
        QCOMPARE(options.endpointsUrl.toString(), endpoints);
        QCOMPARE(options.caFile, caFile);
    }

    // The device shown: the tablet unless asked for the phone; the command
    // line wins over the environment; any other name is refused.
    void deviceProfile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("phone");
        QTest::newRow("default") << QStringList{"orvio"} << QStringList{} << true << false;
        QTest::newRow("phone") << QStringList{"orvio", "--device-profile", "phone"} << QStringList{} << true
                               << true;
        // The --name=value form is accepted as well as a separate value argument.
        QTest::newRow("tablet") << QStringList{"orvio", "--device-profile=tablet"} << QStringList{} << true
                                << false;
        QTest::newRow("environment") << QStringList{"orvio"} << QStringList{"ORVIO_DEVICE_PROFILE=phone"}
                                     << true << true;
        QTest::newRow("command line wins") << QStringList{"orvio", "--device-profile", "tablet"}
                                           << QStringList{"ORVIO_DEVICE_PROFILE=phone"} << true << false;
        QTest::newRow("unknown name")
            << QStringList{"orvio", "--device-profile", "watch"} << QStringList{} << false << false;
        // Names are matched case-sensitively: Phone from the environment is refused, not read as
        // phone.
        QTest::newRow("unknown name in the environment")
            << QStringList{"orvio"} << QStringList{"ORVIO_DEVICE_PROFILE=Phone"} << false << false;
        // An option given without its value is an error rather than a fall-back to the tablet.
        QTest::newRow("no name") << QStringList{"orvio", "--device-profile"} << QStringList{} << false
                                 << false;
    }

    void deviceProfile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(bool, accepted);
        QFETCH(bool, phone);
        const LaunchOptions options = LaunchOptions::parse(arguments, environment);
        QCOMPARE(options.error.isEmpty(), accepted);
        // The idiom is compared only on acceptance; refused rows carry phone false just to fill
        // the column.
        if (accepted)
            QCOMPARE(options.deviceIdiom == orvio::DeviceProfile::Idiom::Phone, phone);
    }

    void linksOnTheCommandLine()
    {
        const LaunchOptions options =
            LaunchOptions::parse({"orvio", "orvio://node/42", "orvio://guide/7"}, {});
        QCOMPARE(options.openedUrls, (QStringList{"orvio://node/42", "orvio://guide/7"}));
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
