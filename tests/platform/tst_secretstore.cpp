/*
 * Exercises the secret stores that work without a Secret Service: the in-memory store, and the
 * file store with its 0700 folder and 0600 file. It also covers the KeychainItem wrapper, which
 * pairs an account with data, and the shared store, which falls back to the file store when no
 * session bus answers. initTestCase points the XDG folders and the user defaults into a temporary
 * home, and aims DBUS_SESSION_BUS_ADDRESS at a socket path that doesn't exist, so every keychain
 * probe fails. Asynchronous jobs, read-ahead and the choice of the shared store are checked for
 * order and for how often the underlying store is asked. cleanup clears the shared store after
 * each case.
 */
#include "platform/FileSecretStore.h"
#include "platform/KeychainItem.h"
#include "platform/KeychainSecretStore.h"
#include "platform/MemorySecretStore.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace orvio;

namespace {

// Returns the path's permission bits, setuid, setgid and sticky included, or 0 when stat fails, so
// a missing path never equals 0700 or 0600.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// True when `needle` appears in any file under `folder`.
bool anyFileContains(const QString &folder, const QByteArray &needle)
{
    // Hidden files are searched too, so a dot-file under the folder can't hide a leaked secret.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that can't be opened is skipped rather than ending the search.
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

using StoreFactory = std::function<std::shared_ptr<SecretStore>(const QString &folder)>;

// A memory store that counts the reads that reach it.
class CountingStore : public MemorySecretStore
{
public:
    // Atomic, so the count stays exact if reads arrive from another thread.
    std::atomic<int> reads{0};

protected:
    // Counts only reads that reach readItem, so a read answered by a read-ahead result doesn't add
    // to reads.
    SecretRead readItem(const QString &service, const QString &account) override
    {
        ++reads;
        return MemorySecretStore::readItem(service, account);
    }
};

} // namespace

// Registered so the factory and SecretRead can serve as QTest data columns.
Q_DECLARE_METATYPE(StoreFactory)
Q_DECLARE_METATYPE(orvio::SecretRead)

// The stores that need no Secret Service: memory, file, the keychain item
// wrapper, and the choice of the shared store where no session bus answers
// (this executable runs with a session bus address that leads nowhere).
class TestSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void fileStoreCreatesPrivateFolderAndFile();
    void fileStoreNarrowsAnOpenFolder();
    void fileStoreKeepsSecretsAcrossInstances();
    void fileStoreLeavesADamagedFileAlone();
    void asynchronousJobsRunInOrder_data();
    void asynchronousJobsRunInOrder();
    void keychainItem();
    void keychainItemTellsAFailedReadFromAMissingItem();
    void keychainWithoutSessionBusIsUnavailable();
    void sharedFallsBackToTheFileStore();
    void readAheadAnswersTheNextReadOnce_data();
    void readAheadAnswersTheNextReadOnce();
    void readAheadSharedChoosesTheStoreOnceOffTheMainThread();
    void secretsNeverReachTheSettings();
    void noBackendErrors_data();
    void noBackendErrors();

private:
    // Temporary home holding the config, data, defaults and each case's secrets folder; it lives
    // as long as the test object.
    QTemporaryDir m_home;
    int m_case = 0;
    // Each call returns a new, not yet created folder: case-1/secrets, then case-2/secrets, so no
    // two cases share a file store.
    QString freshFolder() { return QDir(m_home.path()).filePath(QString("case-%1/secrets").arg(++m_case)); }
};

void TestSecretStore::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any store or settings object exists, so the default file-store folder and the
    // config land in the temporary home.
    qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath("data").toUtf8());
    // A socket path inside the temporary home that nothing listens on, so the session bus is never
    // reached.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            ("unix:path=" + QDir(m_home.path()).filePath("no-bus")).toUtf8());
    // With no DISPLAY, the D-Bus client can't autolaunch a bus either.
    qunsetenv("DISPLAY");
    // The organization and application names make up the default file-store folder checked in
    // sharedFallsBackToTheFileStore.
    QCoreApplication::setOrganizationName("Orvio");
    QCoreApplication::setApplicationName("Orvio TV");
    UserDefaults::setStoragePath(QDir(m_home.path()).filePath("defaults.ini"));
}

void TestSecretStore::cleanup()
{
    // Dropping the shared store makes the next case choose it again.
    SecretStore::setShared(nullptr);
}

void TestSecretStore::roundTrip_data()
{
    QTest::addColumn<StoreFactory>("factory");
    // The memory factory ignores the folder.
    QTest::newRow("memory") << StoreFactory([](const QString &) {
        return std::make_shared<MemorySecretStore>();
    });
    QTest::newRow("file") << StoreFactory([](const QString &folder) {
        return std::make_shared<FileSecretStore>(folder);
    });
}

void TestSecretStore::roundTrip()
{
    QFETCH(StoreFactory, factory);
    const std::shared_ptr<SecretStore> store = factory(freshFolder());

    QCOMPARE(store->read("KeychainUserToken", "501").status, SecretRead::Missing);
    // Removing an item that doesn't exist still reports success.
    QVERIFY(store->remove("KeychainUserToken", "501")); // nothing to remove is fine

    // Twelve bytes with an embedded zero and high bytes; the explicit length keeps the zero from
    // ending the array, so storage must be binary-safe.
    const QByteArray binary("\x00\xff token \x01\xfe", 12);
    QVERIFY(store->write("KeychainUserToken", "501", binary));
    // Same service with another account, and same account under another service, must stay
    // separate entries.
    QVERIFY(store->write("KeychainUserToken", "502", "other account"));
    QVERIFY(store->write("KeychainUserCredentials", "501", "other service"));
    // An empty value is still a stored value.
    QVERIFY(store->write("Empty", "501", QByteArray()));

    QCOMPARE(store->read("KeychainUserToken", "501"), SecretRead::found(binary));
    QCOMPARE(store->read("KeychainUserToken", "502"), SecretRead::found("other account"));
    QCOMPARE(store->read("KeychainUserCredentials", "501"),
             SecretRead::found("other service"));
    // An empty secret is stored, unlike a missing one.
    QCOMPARE(store->read("Empty", "501"), SecretRead::found(QByteArray()));

    // Writing an existing pair replaces its value.
    QVERIFY(store->write("KeychainUserToken", "501", "replaced"));
    QCOMPARE(store->read("KeychainUserToken", "501"), SecretRead::found("replaced"));

    QVERIFY(store->remove("KeychainUserToken", "501"));
    QCOMPARE(store->read("KeychainUserToken", "501").status, SecretRead::Missing);
    // Removal touches only the named pair.
    QCOMPARE(store->read("KeychainUserToken", "502"), SecretRead::found("other account"));
}

void TestSecretStore::fileStoreCreatesPrivateFolderAndFile()
{
    // Even with a umask that lets everybody read, the folder is 0700 and the file 0600.
    const mode_t oldMask = ::umask(0);
    const QString folder = freshFolder();
    FileSecretStore store(folder);
    // The result is checked only after the umask is restored, so a failing check never leaves the
    // process with umask 0.
    const bool written = store.write("KeychainUserToken", "501", "secret-token");
    ::umask(oldMask);
    QVERIFY(written);

    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(store.filePath()), mode_t(0600));

    // Rewrites (atomic: a new file renamed over the old one) keep 0600.
    QVERIFY(store.write("KeychainUserToken", "501", "renewed-token"));
    QVERIFY(store.remove("KeychainUserToken", "501"));
    QCOMPARE(modeOf(store.filePath()), mode_t(0600));
    // Only secrets.json remains, so the atomic rewrites leave no temporary file behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"secrets.json"}));
}

void TestSecretStore::fileStoreNarrowsAnOpenFolder()
{
    const QString folder = freshFolder();
    QVERIFY(QDir().mkpath(folder));
    // The folder is made 0755 in advance; the store must tighten a folder that already exists, not
    // only one it creates.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup
                                              | QFile::ReadOther | QFile::ExeOther));
    FileSecretStore store(folder);
    QVERIFY(store.write("KeychainUserToken", "501", "secret-token"));
    QCOMPARE(modeOf(folder), mode_t(0700));
}

void TestSecretStore::fileStoreKeepsSecretsAcrossInstances()
{
    const QString folder = freshFolder();
    // A temporary store writes and is destroyed; a new instance on the same folder must read the
    // value from disk.
    QVERIFY(FileSecretStore(folder).write("KeychainUserCredentials", "501", "hash"));
    FileSecretStore again(folder);
    QCOMPARE(again.read("KeychainUserCredentials", "501"), SecretRead::found("hash"));
}

void TestSecretStore::fileStoreLeavesADamagedFileAlone()
{
    const QString folder = freshFolder();
    FileSecretStore store(folder);
    QVERIFY(store.write("KeychainUserToken", "501", "secret-token"));
    QFile file(store.filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Replaces the store's file with invalid JSON behind its back.
    file.write("{ not json");
    file.close();

    // A damaged-file warning is expected for the read and again for the write.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged"));
    // A damaged file reads as Failed, not Missing, so callers can tell it from an absent item.
    QCOMPARE(store.read("KeychainUserToken", "501").status, SecretRead::Failed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged"));
    // The write refuses rather than replacing the damaged file, and the file's bytes stay as they
    // were.
    QVERIFY(!store.write("KeychainUserToken", "501", "new"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{ not json"));
}

void TestSecretStore::asynchronousJobsRunInOrder_data()
{
    // Runs the ordering checks against the same memory and file factories.
    roundTrip_data();
}

// Asynchronous writes return at once and report later on the main thread;
// every job runs in the order asked, and a blocking read waits for the jobs
// asked before it without running an event loop in the caller.
void TestSecretStore::asynchronousJobsRunInOrder()
{
    QFETCH(StoreFactory, factory);
    const std::shared_ptr<SecretStore> store = factory(freshFolder());
    QStringList reported;
    const auto report = [&reported](const QString &what) {
        return [&reported, what](bool done) { reported << what + (done ? " done" : " failed"); };
    };
    // Three jobs on one item; if they ran out of order, the final value would not be "second".
    store->writeAsync("KeychainUserToken", "item", "first", report("write"));
    store->removeAsync("KeychainUserToken", "item", report("remove"));
    store->writeAsync("KeychainUserToken", "item", "second", report("write again"));
    // No completion handler has run yet, although all three jobs are queued.
    QVERIFY(reported.isEmpty());

    bool eventLoopRan = false;
    // A zero-time timer fires only if an event loop turns, so it shows whether the blocking read
    // below processes events.
    QTimer::singleShot(0, [&] { eventLoopRan = true; });
    // The read waits for all three queued jobs, so it sees the last write.
    QCOMPARE(store->read("KeychainUserToken", "item"), SecretRead::found("second"));
    QVERIFY(!eventLoopRan);
    QVERIFY(reported.isEmpty()); // reported on a later turn of the event loop
    // QTRY_COMPARE turns the event loop until the handlers report, in the order the jobs were
    // queued.
    QTRY_COMPARE(reported, (QStringList{"write done", "remove done", "write again done"}));
}

void TestSecretStore::keychainItem()
{
    auto store = std::make_shared<MemorySecretStore>();
    KeychainItem credentials("KeychainUserCredentials", store);
    KeychainItem token("KeychainUserToken", store);

    // Missing items read as empty texts, not as nothing.
    QVERIFY(!credentials.account().isNull());
    // A missing item's account is empty but not null.
    QCOMPARE(credentials.account(), QString(""));
    QVERIFY(credentials.data().isEmpty());

    // Two items on one store keep separate accounts and data.
    QVERIFY(credentials.write("501", "5f933566e6a228758725650790720349"));
    QVERIFY(token.write("501", "token-\x01-bytes"));
    QCOMPARE(credentials.account(), QString("501"));
    QCOMPARE(credentials.data(), QByteArray("5f933566e6a228758725650790720349"));
    // A fresh KeychainItem on the same store sees the data, so nothing is held only in the first
    // object.
    QCOMPARE(KeychainItem("KeychainUserToken", store).data(), QByteArray("token-\x01-bytes"));

    // Writing under a new account replaces the account.
    QVERIFY(credentials.write("502", "other"));
    QCOMPARE(credentials.account(), QString("502"));

    QVERIFY(credentials.reset());
    QCOMPARE(credentials.account(), QString(""));
    QVERIFY(credentials.data().isEmpty());
    QCOMPARE(token.account(), QString("501")); // the other item stays
    // Resetting an item that is already gone still reports success.
    QVERIFY(credentials.reset());              // resetting twice is fine
}

// A store that cannot be read is not an empty item: the session must not
// take it for a sign-out.
void TestSecretStore::keychainItemTellsAFailedReadFromAMissingItem()
{
    auto store = std::make_shared<FileSecretStore>(freshFolder());
    KeychainItem token("KeychainUserToken", store);
    // A new file store with no file yet reads as Missing.
    QCOMPARE(token.read().status, SecretRead::Missing);
    QVERIFY(token.write("501", "secret-token"));
    const KeychainItem::Contents found = token.read();
    QCOMPARE(found.status, SecretRead::Found);
    QCOMPARE(found.account, QString("501"));
    QCOMPARE(found.data, QByteArray("secret-token"));

    QFile file(store->filePath());
    // Corrupts the file so the next read fails.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{ not json");
    file.close();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged"));
    const KeychainItem::Contents failed = token.read();
    QCOMPARE(failed.status, SecretRead::Failed);
    // A failed read carries no data.
    QVERIFY(failed.data.isEmpty());
}

void TestSecretStore::keychainWithoutSessionBusIsUnavailable()
{
    KeychainSecretStore keychain;
    // One warning is expected across both calls, because the second answer comes from the
    // remembered result.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no Secret Service"));
    QVERIFY(!keychain.isAvailable());
    QVERIFY(!keychain.isAvailable()); // asked once, remembered
}

void TestSecretStore::sharedFallsBackToTheFileStore()
{
    // The shared store probes the keychain, warns once, and falls back to a file store.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no Secret Service"));
    const std::shared_ptr<SecretStore> store = SecretStore::shared();
    auto *file = dynamic_cast<FileSecretStore *>(store.get());
    QVERIFY(file);
    // The default folder is the XDG data home, then the organization name, then the application
    // name.
    QCOMPARE(file->folder(), QDir(m_home.path()).filePath("data/Orvio/Orvio TV"));
    // Later calls return the same object without probing again.
    QCOMPARE(SecretStore::shared(), store); // chosen once

    auto memory = std::make_shared<MemorySecretStore>();
    // setShared replaces the chosen store; cleanup sets it back to null.
    SecretStore::setShared(memory);
    QCOMPARE(SecretStore::shared(), std::shared_ptr<SecretStore>(memory));
}

void TestSecretStore::readAheadAnswersTheNextReadOnce_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<SecretRead>("expected");
    // "meanwhile" picks what happens between the read-ahead and the first read; "write now" is a
    // blocking write.
    QTest::newRow("nothing") << "" << SecretRead::found("first");
    QTest::newRow("a write") << "write" << SecretRead::found("second");
    QTest::newRow("a removal") << "remove" << SecretRead::missing();
    QTest::newRow("a blocking write") << "write now" << SecretRead::found("second");
}

// The read asked ahead answers the next read of its item without asking the
// store again, unless the item was written or removed meanwhile (the answer
// would be older than that); later reads ask the store.
void TestSecretStore::readAheadAnswersTheNextReadOnce()
{
    QFETCH(QString, meanwhile);
    QFETCH(SecretRead, expected);
    auto store = std::make_shared<CountingStore>();
    // Written before the read-ahead, so the read-ahead sees "first".
    QVERIFY(store->write("KeychainUserToken", "item", "first"));
    // The read-ahead is the first read that reaches the store.
    store->readAhead("KeychainUserToken", "item");
    if (meanwhile == "write")
        store->writeAsync("KeychainUserToken", "item", "second");
    else if (meanwhile == "remove")
        store->removeAsync("KeychainUserToken", "item");
    else if (meanwhile == "write now")
        QVERIFY(store->write("KeychainUserToken", "item", "second"));

    // With nothing in between, the read uses the read-ahead answer and reads stays 1. After a
    // write or removal that answer is dropped and the store is asked again, so reads becomes 2.
    QCOMPARE(store->read("KeychainUserToken", "item"), expected);
    QCOMPARE(store->reads.load(), meanwhile.isEmpty() ? 1 : 2);
    // The read-ahead answer serves at most one read; the second read always reaches the store.
    QCOMPARE(store->read("KeychainUserToken", "item"), expected);
    QCOMPARE(store->reads.load(), meanwhile.isEmpty() ? 2 : 3);
    // An item that wasn't read ahead is simply read from the store.
    QCOMPARE(store->read("KeychainUserCredentials", "item"), SecretRead::missing()); // not read ahead
}

// The application reads its items ahead at launch: the store is chosen (the
// Secret Service probed) on another thread, once, even when the main thread
// asks for the store meanwhile, and the read answers the next read.
void TestSecretStore::readAheadSharedChoosesTheStoreOnceOffTheMainThread()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no Secret Service"));
    // ignoreMessage absorbs the first warning; failOnWarning then fails the case on any later one,
    // which would mean a second probe.
    QTest::failOnWarning(QRegularExpression("no Secret Service")); // a second probe
    // A FileSecretStore built with no folder writes the token; the shared store chosen below is
    // expected to read it back.
    QVERIFY(KeychainItem("KeychainUserToken", std::make_shared<FileSecretStore>()).write("501", "tok"));
    QThread *readyOn = nullptr;
    // The callback records the thread it runs on, which must be the main thread even though the
    // store is chosen elsewhere.
    SecretStore::readAheadShared({{"KeychainUserToken", "item"}}, [&readyOn] { readyOn = QThread::currentThread(); });
    // Asked while the read-ahead may still be choosing the store; the single-warning rule means
    // this call must not probe again.
    const std::shared_ptr<SecretStore> store = SecretStore::shared();
    QVERIFY(dynamic_cast<FileSecretStore *>(store.get()));
    // QTRY_COMPARE turns the event loop until the ready callback has run on this thread.
    QTRY_COMPARE(readyOn, QThread::currentThread());
    // A KeychainItem built without a store uses the shared one.
    QCOMPARE(KeychainItem("KeychainUserToken").data(), QByteArray("tok"));
}

void TestSecretStore::secretsNeverReachTheSettings()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no Secret Service"));
    // Distinctive values, so a substring search can't match by accident.
    const QByteArray token = "tok-3f9a1c77e2";
    const QByteArray hash = "hash-0b8e5d2a41";
    QVERIFY(KeychainItem("KeychainUserToken").write("501", token));
    QVERIFY(KeychainItem("KeychainUserCredentials").write("501", hash));
    UserDefaults::standard().setValue("LoggedIn", true);
    UserDefaults::standard().setValue("kUserIdExpires", 1700000000);

    QCOMPARE(KeychainItem("KeychainUserToken").data(), token);
    QFile settings(UserDefaults::standard().fileName());
    QVERIFY(settings.open(QIODevice::ReadOnly));
    const QByteArray settingsText = settings.readAll();
    // Confirms the searched file is the one the session writes.
    QVERIFY(settingsText.contains("LoggedIn")); // the file the session writes
    const QString config = QDir(m_home.path()).filePath("config");
    for (const QByteArray &secret : {token, hash}) {
        QVERIFY(!settingsText.contains(secret));
        // Base64 copies are searched too, because an encoded secret wouldn't match the raw bytes.
        QVERIFY(!settingsText.contains(secret.toBase64()));
        // Every file under the config folder is searched, not only the defaults file.
        QVERIFY(!anyFileContains(config, secret));
        QVERIFY(!anyFileContains(config, secret.toBase64()));
    }
}

void TestSecretStore::noBackendErrors_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("noBackend");

    // The codes are QKeychain error values. OtherError counts as "no backend" only when its
    // message shows that D-Bus couldn't autolaunch or the Secret Service name isn't provided.
    QTest::newRow("no backend") << int(QKeychain::NoBackendAvailable) << "" << true;
    QTest::newRow("autolaunch")
        << int(QKeychain::OtherError)
        << "Cannot autolaunch D-Bus without X11 $DISPLAY" << true;
    QTest::newRow("service unknown")
        << int(QKeychain::OtherError)
        << "org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.secrets was not provided"
        << true;
    // A missing entry, a user's refusal or an unrecognized message means a backend did answer, so
    // none of these counts as "no backend".
    QTest::newRow("entry not found") << int(QKeychain::EntryNotFound) << "" << false;
    QTest::newRow("denied by user") << int(QKeychain::AccessDeniedByUser) << "" << false;
    QTest::newRow("other failure") << int(QKeychain::OtherError) << "Unknown error" << false;
}

void TestSecretStore::noBackendErrors()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, noBackend);
    QCOMPARE(KeychainSecretStore::isNoBackendError(code, message), noBackend);
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
