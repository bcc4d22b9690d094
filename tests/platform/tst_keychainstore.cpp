/*
 * Runs KeychainSecretStore and KeychainItem against a live Secret Service on a session bus. It
 * covers writing, reading, replacing and removing secrets per service and account, and the
 * ordering of the asynchronous jobs. It also covers the backend that SecretStore::shared() picks
 * and that a stored token reaches no file under the test's home. initTestCase must run first: it
 * skips the run when there is no bus. It also points the configuration and UserDefaults into the
 * temporary directory that nothingIsWrittenToFiles later scans.
 */
#include "platform/KeychainItem.h"
#include "platform/KeychainSecretStore.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace orvio;

// The keychain store against a real Secret Service: registered to run under
// scripts/with-keyring.sh (a private session bus with an unlocked, throw-away
// GNOME keyring).
class TestKeychainStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void isAvailable();
    void roundTrip();
    void keychainItemOverTheSecretService();
    void jobsRunInOrderWithoutAnEventLoopInTheCaller();
    void sharedPicksTheSecretService();
    void nothingIsWrittenToFiles();

private:
    // Temporary home for configuration files, removed together with the test object, so each run
    // starts without leftover settings.
    QTemporaryDir m_home;
};

void TestKeychainStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("needs a session bus with a Secret Service (run through scripts/with-keyring.sh)");
    // Set before any settings are written, so every file they produce lands under the temporary
    // home.
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    QCoreApplication::setOrganizationName("Orvio");
    QCoreApplication::setApplicationName("Orvio TV");
    UserDefaults::setStoragePath(QDir(m_home.path()).filePath("config/defaults.ini"));
}

void TestKeychainStore::cleanup()
{
    // Clears whatever store shared() created or was given, so each case chooses its backend
    // afresh.
    SecretStore::setShared(nullptr);
}

void TestKeychainStore::isAvailable()
{
    KeychainSecretStore keychain;
    QVERIFY(keychain.isAvailable());
}

void TestKeychainStore::roundTrip()
{
    KeychainSecretStore store;
    const QString service = "tv.orvio.test.roundtrip";
    QCOMPARE(store.read(service, "501").status, SecretRead::Missing);
    QVERIFY(store.remove(service, "501")); // nothing to remove is fine

    // Twelve bytes including zero bytes. The explicit length keeps QByteArray from stopping at the
    // first zero, which checks that secrets are stored as binary data.
    const QByteArray binary("\x00\xff token \x01\xfe", 12);
    QVERIFY(store.write(service, "501", binary));
    // Same service, second account: the two secrets must be kept apart.
    QVERIFY(store.write(service, "502", "other account"));
    QCOMPARE(store.read(service, "501"), SecretRead::found(binary));
    QCOMPARE(store.read(service, "502"), SecretRead::found("other account"));

    // Writing to an existing account replaces its secret instead of adding a second one.
    QVERIFY(store.write(service, "501", "replaced"));
    QCOMPARE(store.read(service, "501"), SecretRead::found("replaced"));

    QVERIFY(store.remove(service, "501"));
    QCOMPARE(store.read(service, "501").status, SecretRead::Missing);
    // Removing one account leaves the other account of the same service untouched.
    QCOMPARE(store.read(service, "502"), SecretRead::found("other account"));
    QVERIFY(store.remove(service, "502"));
}

void TestKeychainStore::keychainItemOverTheSecretService()
{
    auto store = std::make_shared<KeychainSecretStore>();
    KeychainItem item("KeychainUserToken", store);
    // The account is empty before anything has been written.
    QCOMPARE(item.account(), QString(""));
    QVERIFY(item.write("501", "secret-token"));
    // A fresh KeychainItem over the same store and key sees the account and the data, so both live
    // in the store, not only in the first item object.
    QCOMPARE(KeychainItem("KeychainUserToken", store).account(), QString("501"));
    QCOMPARE(KeychainItem("KeychainUserToken", store).data(), QByteArray("secret-token"));
    QVERIFY(item.reset());
    // After reset the data reads as empty.
    QVERIFY(item.data().isEmpty());
}

// The Secret Service answers on the store's own threads: a blocking read runs
// no event loop in the caller (no timer, reply or input is handled inside
// it), and asynchronous writes run in order, reported later.
void TestKeychainStore::jobsRunInOrderWithoutAnEventLoopInTheCaller()
{
    KeychainSecretStore store;
    const QString service = "tv.orvio.test.order";
    QStringList reported;
    const auto report = [&reported](const QString &what) {
        return [&reported, what](bool done) { reported << what + (done ? " done" : " failed"); };
    };
    store.writeAsync(service, "501", "first", report("write"));
    store.removeAsync(service, "501", report("remove"));
    store.writeAsync(service, "501", "second", report("write again"));

    bool eventLoopRan = false;
    // A zero-delay timer fires only when something processes events. It is still unfired after
    // read returns, so read did not spin an event loop.
    QTimer::singleShot(0, [&] { eventLoopRan = true; });
    // Reading "second" shows that read waited for all three queued jobs, and that they ran in the
    // order they were queued.
    QCOMPARE(store.read(service, "501"), SecretRead::found("second"));
    QVERIFY(!eventLoopRan);
    // No completion callback is delivered inside read. QTRY_COMPARE then runs the loop until all
    // three arrive, in order.
    QVERIFY(reported.isEmpty());
    QTRY_COMPARE(reported, (QStringList{"write done", "remove done", "write again done"}));
    QVERIFY(store.remove(service, "501"));
}

void TestKeychainStore::sharedPicksTheSecretService()
{
    // With no store set, shared() is expected to choose the keychain backend when a Secret Service
    // is reachable.
    QVERIFY(dynamic_cast<KeychainSecretStore *>(SecretStore::shared().get()));
}

void TestKeychainStore::nothingIsWrittenToFiles()
{
    const QByteArray token = "tok-keychain-8c1e55";
    // A KeychainItem built without a store argument goes through the shared store.
    QVERIFY(KeychainItem("KeychainUserToken").write("501", token));
    // Writes the settings file, so the scan below has at least one file to check.
    UserDefaults::standard().setValue("LoggedIn", true);
    QCOMPARE(KeychainItem("KeychainUserToken").data(), token);

    // Neither the settings nor any other file of the (temporary) home holds it.
    QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // Both the raw token and its Base64 form are searched, so a token that was merely encoded
        // into a file still fails. The file name becomes the failure message.
        QVERIFY2(!content.contains(token) && !content.contains(token.toBase64()),
                 qPrintable(file.fileName()));
    }
    QVERIFY(KeychainItem("KeychainUserToken").reset());
}

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychainstore.moc"
