/*
 * Pins the in-memory object cache and the on-disk data cache, and the MD5 naming that ties a key
 * to its file. Before each slot, `init` points the disk cache at a fresh temporary folder, empties
 * the shared memory cache, and feeds `orvio::Clock` from `m_now`, a moment shared with the clock's
 * source so that `advance` moves the time both caches see. `cleanup` waits until the global pool
 * has finished its writes before removing the folder, because `cacheData` called on this thread
 * writes on that pool yet must read back at once. Expiry is checked at exact boundaries, damaged
 * records on disk must read as absent, the keyword purge affects both caches, and many threads
 * mixing every operation must never see a value that is not whole.
 */
#include "platform/Clock.h"
#include "toolkit/WJFileDataCache.h"
#include "toolkit/WJHashUtil.h"
#include "toolkit/WJObjectCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

class TestCaches : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void md5Digest_data();
    void md5Digest();
    void memoryLifetimes_data();
    void memoryLifetimes();
    void memoryIgnoresNothingAndReplaces();
    void memoryRemoveExpiredKeys();
    void diskFileNamedByDigest();
    void diskDefaultLifetimeIs30Days();
    void diskExpiryKeepsTheFile();
    void invalidFileReadsAsAbsent_data();
    void invalidFileReadsAsAbsent();
    void recordsReadAsTheirJsonSays_data();
    void recordsReadAsTheirJsonSays();
    void diskFolderCreatedOwnerOnly();
    void diskWriteFailureLeavesNoEntry();
    void keywordPurgeRemovesMatchesOnly();
    void keywordPurgeWithoutMatchClearsDisk_data();
    void keywordPurgeWithoutMatchClearsDisk();
    void clearsAreIndependent();
    void concurrentUse();
    void guiThreadWritesLandInOrder();

private:
    // Moves the shared moment in place, so the clock source installed in `init` sees the new time
    // without being set again.
    void advance(qint64 seconds) { *m_now = m_now->addSecs(seconds); }
    // Writes bytes straight to the file the cache maps the key to, without the cache's own record
    // format. A failed `QVERIFY` here returns only from this helper.
    static void writeRaw(const QString &key, const QByteArray &bytes)
    {
        QFile file(WJFileDataCache::getFilePathForKey(key));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A fresh folder for each slot, removed in `cleanup` once the pool is idle.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Shared with the clock source's capture; a plain value would leave the source with a copy
    // that `advance` could not move.
    std::shared_ptr<QDateTime> m_now;
};

void TestCaches::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The cache keeps its files in a subfolder of this path, which `diskFolderCreatedOwnerOnly`
    // checks.
    WJFileDataCache::setCachesDirectory(m_dir->filePath("caches"));
    m_now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC));
    orvio::Clock::setSource([now = m_now] { return *now; });
    // The memory cache is a single shared instance, so entries from the previous slot must be
    // dropped.
    WJObjectCache::clearCache();
}

void TestCaches::cleanup()
{
    // Writes asked for on this thread land on the pool: done before the folder goes.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    orvio::Clock::setSource({});
    WJObjectCache::clearCache();
    // An empty path stops the cache from pointing into the folder that is about to be deleted.
    WJFileDataCache::setCachesDirectory(QString());
    m_dir.reset();
}

void TestCaches::md5Digest_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
    QTest::newRow("ABC differs") << "ABC" << "902fbdd2b1df0c4f70b4a5d23525e932";
    QTest::newRow("up to a first zero byte") << QString::fromUtf8("a\0b", 3) << "0cc175b9c0f1b6a831c399e269772661";
    QTest::newRow("utf-8 bytes") << QString::fromUtf8("é") << "66ddcd97cfdeabb2f6fb8a999b4bc76f";
}

void TestCaches::md5Digest()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(WJHashUtil::getMD5Hash(text), digest);
}

void TestCaches::memoryLifetimes_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("amount");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<bool>("present");

    QTest::newRow("5 min, 299 s") << "min" << 5 << 299LL << true;
    // A read drops the entry once expiry equals now: 5 min is 300 s, so 300 s elapsed is already
    // too late.
    QTest::newRow("5 min, 300 s: expiry equal to now") << "min" << 5 << 300LL << false;
    QTest::newRow("5 min, 301 s") << "min" << 5 << 301LL << false;
    // Zero or a negative lifetime means the entry never expires; ten years of elapsed time prove
    // it.
    QTest::newRow("0 min never expires") << "min" << 0 << 10LL * 365 * 86400 << true;
    QTest::newRow("-1 min never expires") << "min" << -1 << 10LL * 365 * 86400 << true;
    QTest::newRow("1 s, 0 s") << "s" << 1 << 0LL << true;
    QTest::newRow("1 s, 1 s") << "s" << 1 << 1LL << false;
    QTest::newRow("0 s never expires") << "s" << 0 << 10LL * 365 * 86400 << true;
    QTest::newRow("-5 s never expires") << "s" << -5 << 10LL * 365 * 86400 << true;
    QTest::newRow("no lifetime") << "none" << 0 << 10LL * 365 * 86400 << true;
}

void TestCaches::memoryLifetimes()
{
    QFETCH(QString, unit);
    QFETCH(int, amount);
    QFETCH(qint64, elapsed);
    QFETCH(bool, present);

    WJObjectCache &cache = WJObjectCache::sharedInstance();
    const QByteArray bytes("reply");
    if (unit == u"min")
        cache.cacheObject(bytes, "k", std::chrono::minutes(amount));
    else if (unit == u"s")
        cache.cacheObject(bytes, "k", std::chrono::seconds(amount));
    else
        cache.cacheObject(bytes, "k");

    advance(elapsed);
    const auto found = cache.retrieveObjectForKey("k");
    // The read answers with an empty optional rather than an empty value when nothing is found.
    QCOMPARE(found.has_value(), present);
    if (present)
        QCOMPARE(*found, bytes);
    // An expired entry is gone from the table after the read.
    QCOMPARE(cache.cache().contains("k"), present);
}

void TestCaches::memoryIgnoresNothingAndReplaces()
{
    WJObjectCache &cache = WJObjectCache::sharedInstance();
    // Null bytes or a null key are not stored at all, so the table stays empty.
    cache.cacheObject(QByteArray(), "k");
    cache.cacheObject("x", QString());
    QVERIFY(cache.cache().isEmpty());

    cache.cacheObject("", "empty"); // empty bytes are a value, not nothing
    QCOMPARE(cache.retrieveObjectForKey("empty"), std::optional<QByteArray>(QByteArray("")));

    // A second write under the same key replaces both the value and its lifetime: "two" has none,
    // so it survives an hour that would have expired "one".
    cache.cacheObject("one", "k", 1min);
    cache.cacheObject("two", "k");
    advance(3600);
    QCOMPARE(cache.retrieveObjectForKey("k"), std::optional<QByteArray>("two"));
    cache.removeObjectForKey("k");
    QVERIFY(!cache.retrieveObjectForKey("k"));
}

void TestCaches::memoryRemoveExpiredKeys()
{
    WJObjectCache &cache = WJObjectCache::sharedInstance();
    // At 20 s, "short" has already expired and "exact" expires exactly now.
    cache.cacheObject("a", "short", 10s);
    cache.cacheObject("b", "exact", 20s);
    cache.cacheObject("c", "long", 30s);
    cache.cacheObject("d", "never");
    advance(20);
    WJObjectCache::cleanCache();
    const auto table = cache.cache();
    QVERIFY(!table.contains("short"));
    QVERIFY(table.contains("exact")); // expiry equal to now is not earlier than now
    QVERIFY(table.contains("long"));
    QVERIFY(table.contains("never"));
}

void TestCaches::diskFileNamedByDigest()
{
    // The key's slashes, colon and query would not make a plain file name; its digest always does.
    const QString key = "https://api.example.test/node/42?x=1";
    WJFileDataCache::cacheData("bytes", key, 5min);
    const QString expected = QDir(WJFileDataCache::folderPath()).filePath(WJHashUtil::getMD5Hash(key) + ".plist");
    QCOMPARE(WJFileDataCache::getFilePathForKey(key), expected);
    QTRY_VERIFY(QFileInfo::exists(expected)); // written on the pool
    // The name is 32 hex digits of the digest plus ".plist".
    QCOMPARE(QFileInfo(expected).fileName().size(), 32 + 6);
    QVERIFY(WJFileDataCache::keyExists(key));
    QCOMPARE(WJFileDataCache::retrieveDataForKey(key), std::optional<QByteArray>("bytes"));

    // Letter case makes a different key.
    QVERIFY(!WJFileDataCache::keyExists(key.toUpper()));
    QVERIFY(!WJFileDataCache::retrieveDataForKey(key.toUpper()));
    // A null key maps to a null path, never to a file.
    QVERIFY(WJFileDataCache::getFilePathForKey(QString()).isNull());

    WJFileDataCache::removeDataForKey(key);
    QVERIFY(!WJFileDataCache::keyExists(key));
    WJFileDataCache::removeDataForKey(key); // missing file: no error
}

// A zero lifetime on disk means 30 days, and the record stores its expiry date, not the time it
// was written: `secsTo` gives exactly 2592000 = 30 × 86400.
void TestCaches::diskDefaultLifetimeIs30Days()
{
    const QDateTime written = *m_now;
    WJFileDataCache::cacheData(QByteArray("\x00\xff", 2), "k", 0min);
    QFile file(WJFileDataCache::getFilePathForKey("k"));
    QTRY_VERIFY(file.exists()); // written on the pool
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    // The record holds exactly these two entries; `invalidFileReadsAsAbsent` shows that a third
    // one makes it unreadable.
    QCOMPARE(record.keys(), QStringList({"data", "date"}));
    const QDateTime date = QDateTime::fromString(record.value("date").toString(), Qt::ISODateWithMs);
    QCOMPARE(written.secsTo(date), 2592000LL);

    advance(2592000);
    // On disk a record whose expiry equals now still reads; one second later it does not.
    QCOMPARE(WJFileDataCache::retrieveDataForKey("k"), std::optional<QByteArray>(QByteArray("\x00\xff", 2)));
    advance(1);
    QVERIFY(!WJFileDataCache::retrieveDataForKey("k"));
}

void TestCaches::diskExpiryKeepsTheFile()
{
    // `writeToFile` writes at once on this thread and reports success; its lifetime is in seconds.
    QVERIFY(WJFileDataCache::writeToFile("img", "k", 60));
    advance(61);
    QVERIFY(!WJFileDataCache::retrieveDataForKey("k"));
    // An expired record only reads as absent; its file stays, so `keyExists`, which looks at the
    // file, still sees it.
    QVERIFY(WJFileDataCache::keyExists("k"));
    QCOMPARE(WJFileDataCache::retrieveDataForKeyIgnoreExpiration("k"), std::optional<QByteArray>("img"));
    // Expiry was at now − 1 s; measured from a moment 2 s before now, the record has not yet
    // expired, so it reads.
    QCOMPARE(WJFileDataCache::retrieveFromFile("k", m_now->addSecs(-2)), std::optional<QByteArray>("img"));
}

void TestCaches::invalidFileReadsAsAbsent_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row holds a record that the reader must reject: an extra entry, a missing or unreadable
    // date, data that is not base64, or content that is not a JSON object.
    QTest::newRow("third entry") << QByteArray(R"({"date":"2030-01-01T00:00:00.000Z","data":"eA==","x":1})");
    QTest::newRow("without date") << QByteArray(R"({"data":"eA==","other":"2030-01-01T00:00:00.000Z"})");
    QTest::newRow("only data") << QByteArray(R"({"data":"eA=="})");
    QTest::newRow("unreadable date") << QByteArray(R"({"date":"soon","data":"eA=="})");
    QTest::newRow("date not text") << QByteArray(R"({"date":5,"data":"eA=="})");
    QTest::newRow("data not base64") << QByteArray(R"({"date":"2030-01-01T00:00:00.000Z","data":"*!*"})");
    QTest::newRow("not json") << QByteArray("\x89PNG garbage");
    QTest::newRow("json array") << QByteArray("[1,2]");
    QTest::newRow("empty file") << QByteArray();
    // The form the cache writes, with something wrong in it.
    QTest::newRow("written form, unreadable date") << QByteArray(R"({"data":"eA==","date":"soon"})");
    QTest::newRow("written form, three '='") << QByteArray(R"({"data":"Q===","date":"2030-01-01T00:00:00.000Z"})");
    QTest::newRow("written form, '=' inside")
        << QByteArray(R"({"data":"QQ==QQ==","date":"2030-01-01T00:00:00.000Z"})");
    QTest::newRow("written form, quote in date")
        << QByteArray(R"({"data":"eA==","date":"2030-01-01"T00:00:00.000Z"})");
    QTest::newRow("written form, cut short") << QByteArray(R"({"data":"eA==","date":"2030-01-01T00:00:00.000Z)");
}

// Records of any JSON form with the two entries read as the JSON says, the
// form the cache writes (read without a JSON document) and the others alike;
// every length of data comes back whole.
void TestCaches::recordsReadAsTheirJsonSays_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("data");
    const QByteArray date = "2030-01-01T00:00:00.000Z";
    // Builds a record in the layout the cache writes, with data first and the shared date.
    const auto written = [&date](const char *base64) {
        return QByteArray(R"({"data":")") + base64 + R"(","date":")" + date + R"("})";
    };
    QTest::newRow("written, no '='") << written("QUJD") << QByteArray("ABC");
    QTest::newRow("written, one '='") << written("QUI=") << QByteArray("AB");
    QTest::newRow("written, two '='") << written("QQ==") << QByteArray("A");
    // Bits left over beyond the last whole byte are ignored, so "QR==" still decodes to "A".
    QTest::newRow("written, unused bits set") << written("QR==") << QByteArray("A");
    QTest::newRow("written, empty data") << written("") << QByteArray("");
    QTest::newRow("written, high bytes") << written("/+7dzA==") << QByteArray("\xff\xee\xdd\xcc");
    // Missing '=' padding is accepted.
    QTest::newRow("without '='") << written("QQ") << QByteArray("A");
    // JSON escapes inside the strings are undone before base64 decoding, so `\/` counts as `/`.
    QTest::newRow("escaped slash") << written(R"(Pz8\/)") << QByteArray("???");
    QTest::newRow("escaped letter") << written(R"(QUJ\u0044)") << QByteArray("ABC");
    QTest::newRow("escaped date")
        << QByteArray(R"({"data":"QUJD","date":"2030-01-01T00:00:00.000\u005a"})") << QByteArray("ABC");
    // Reversed key order and extra white space fall back to the general JSON reading and still
    // give the data.
    QTest::newRow("keys the other way") << QByteArray(R"({"date":")" + date + R"(","data":"QUJD"})")
                                        << QByteArray("ABC");
    QTest::newRow("spaces") << QByteArray(R"({ "data" : "QUJD" , "date" : ")" + date + "\" }\n")
                            << QByteArray("ABC");
}

void TestCaches::recordsReadAsTheirJsonSays()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, data);
    writeRaw("k", content);
    QCOMPARE(WJFileDataCache::retrieveDataForKey("k"), std::optional<QByteArray>(data));

    // Written and read back: every padding, every byte value.
    QByteArray bytes(""); // empty, not null: null bytes are never stored
    // Lengths 0 to 260 cover every remainder modulo 3, and thus every padding; since 7 shares no
    // factor with 256, `length * 7 + 3` takes every byte value once over lengths 0 to 255.
    for (int length = 0; length <= 260; ++length) {
        // Each rewrite of the same key must read back at once, before the pool has written it.
        WJFileDataCache::cacheData(bytes, "round trip", 1min);
        QCOMPARE(WJFileDataCache::retrieveDataForKey("round trip"), std::optional<QByteArray>(bytes));
        bytes.append(char(length * 7 + 3));
    }
}

void TestCaches::invalidFileReadsAsAbsent()
{
    QFETCH(QByteArray, content);
    writeRaw("k", content);
    QVERIFY(!WJFileDataCache::retrieveDataForKey("k"));
    QVERIFY(!WJFileDataCache::retrieveDataForKeyIgnoreExpiration("k"));
    // The damaged file still exists: only reading rejects it.
    QVERIFY(WJFileDataCache::keyExists("k"));

    // A later write of the key replaces the damaged file.
    WJFileDataCache::cacheData("fresh", "k", 1min);
    QCOMPARE(WJFileDataCache::retrieveDataForKey("k"), std::optional<QByteArray>("fresh"));
}

void TestCaches::diskFolderCreatedOwnerOnly()
{
    // None of these folders exist yet; the cache has to create the whole chain.
    const QString base = m_dir->filePath("deep/er/caches");
    WJFileDataCache::setCachesDirectory(base);
    const QString path = WJFileDataCache::getFilePathForKey("k");
    // Files live in a "wjcachetemp" subfolder of the caches directory.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(base).filePath("wjcachetemp"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString &folder : {m_dir->filePath("deep"), m_dir->filePath("deep/er"), base,
                                  QDir(base).filePath("wjcachetemp")}) {
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Every folder in the chain must give read, write and search to the owner and nothing to
        // group or others.
        QCOMPARE(QFileInfo(folder).permissions() & (ownerOnly | others), ownerOnly);
    }
}

void TestCaches::diskWriteFailureLeavesNoEntry()
{
    // The caches directory is a plain file: no folder can be made under it.
    QFile blocker(m_dir->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a plain file as the caches directory, the subfolder cannot be created.
    WJFileDataCache::setCachesDirectory(blocker.fileName());
    QVERIFY(!WJFileDataCache::writeToFile("x", "k", 60));
    QVERIFY(!WJFileDataCache::retrieveDataForKey("k"));
    // A failed write leaves no trace for any reader or for `keyExists`.
    QVERIFY(!WJFileDataCache::keyExists("k"));
}

void TestCaches::keywordPurgeRemovesMatchesOnly()
{
    WJObjectCache &cache = WJObjectCache::sharedInstance();
    // The keyword matches keys by case-sensitive substring: the first two hold "playlist", while
    // "PLAYLIST" does not match.
    const QStringList keys = {"https://h/node/1?playlist=1", "https://h/user/playlist", "https://h/node/2",
                              "https://h/PLAYLIST"};
    for (const QString &key : keys) {
        cache.cacheObject("v", key, 5min);
        WJFileDataCache::cacheData("v", key, 5min);
    }
    WJFileDataCache::cacheData("v", "disk-only", 5min);

    // Matching keys leave the memory table, and their files are removed from disk.
    cache.clearCacheForKeyword("playlist");

    const auto table = cache.cache();
    QCOMPARE(table.size(), 2);
    QVERIFY(table.contains("https://h/node/2"));
    QVERIFY(table.contains("https://h/PLAYLIST"));
    QVERIFY(!WJFileDataCache::keyExists(keys.at(0)));
    QVERIFY(!WJFileDataCache::keyExists(keys.at(1)));
    QVERIFY(WJFileDataCache::keyExists(keys.at(2)));
    QVERIFY(WJFileDataCache::keyExists(keys.at(3)));
    QVERIFY(WJFileDataCache::keyExists("disk-only"));
}

void TestCaches::keywordPurgeWithoutMatchClearsDisk_data()
{
    QTest::addColumn<QStringList>("memoryKeys");
    QTest::addColumn<QString>("keyword");
    // When no memory key matches, the memory table stays as it was, yet the disk cache is cleared
    // as a whole; an empty keyword and an empty table both count as no match.
    QTest::newRow("no key matches") << QStringList({"https://h/a", "https://h/b"}) << "zzz";
    QTest::newRow("empty keyword") << QStringList({"https://h/a"}) << "";
    QTest::newRow("empty memory table") << QStringList() << "a";
}

void TestCaches::keywordPurgeWithoutMatchClearsDisk()
{
    QFETCH(QStringList, memoryKeys);
    QFETCH(QString, keyword);

    WJObjectCache &cache = WJObjectCache::sharedInstance();
    for (const QString &key : memoryKeys)
        cache.cacheObject("v", key);
    WJFileDataCache::cacheData("v", "https://h/a", 5min);
    WJFileDataCache::cacheData("v", "https://h/c", 5min);
    const QString folder = WJFileDataCache::folderPath();
    // A nested .plist file and a file of another type show how far the disk clear reaches.
    QVERIFY(QDir().mkpath(folder + "/sub"));
    QFile nested(folder + "/sub/old.plist");
    QVERIFY(nested.open(QIODevice::WriteOnly));
    nested.close();
    QFile other(folder + "/keep.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    cache.clearCacheForKeyword(keyword);

    QCOMPARE(cache.cache().size(), memoryKeys.size());
    QVERIFY(!WJFileDataCache::keyExists("https://h/a"));
    QVERIFY(!WJFileDataCache::keyExists("https://h/c"));
    // The disk clear reaches into subfolders for .plist files but leaves files of other types.
    QVERIFY(!QFileInfo::exists(nested.fileName()));
    QVERIFY(QFileInfo::exists(other.fileName()));
}

void TestCaches::clearsAreIndependent()
{
    WJObjectCache &cache = WJObjectCache::sharedInstance();
    cache.cacheObject("m", "k");
    WJFileDataCache::cacheData("d", "k", 5min);

    // Clearing memory leaves disk alone, and clearing disk below leaves memory alone.
    WJObjectCache::clearCache();
    QVERIFY(!cache.retrieveObjectForKey("k"));
    QCOMPARE(WJFileDataCache::retrieveDataForKey("k"), std::optional<QByteArray>("d"));

    cache.cacheObject("m", "k");
    WJFileDataCache::clearCache();
    QVERIFY(!WJFileDataCache::keyExists("k"));
    QCOMPARE(cache.retrieveObjectForKey("k"), std::optional<QByteArray>("m"));
}

void TestCaches::concurrentUse()
{
    WJObjectCache &cache = WJObjectCache::sharedInstance();
    QList<int> work(2000);
    std::iota(work.begin(), work.end(), 0);
    std::atomic<int> wrongValues = 0;
    // Plain threads, joined: the thread sanitizer sees their start and end
    // (QtConcurrent's hand-offs run inside Qt, where it cannot).
    const auto use = [&](int i) {
        // 16 keys shared by 2000 items make threads collide on the same keys; each value is its
        // key's UTF-8 bytes, so any read can check that what it got is whole.
        const QString key = QStringLiteral("key-%1").arg(i % 16);
        const QByteArray value = key.toUtf8();
        // The remainder modulo 5 picks the operation, so every thread mixes memory writes, disk
        // writes, both kinds of read and removals.
        switch (i % 5) {
        case 0:
            cache.cacheObject(value, key, 5min);
            break;
        case 1:
            WJFileDataCache::cacheData(value, key, 5min);
            break;
        case 2:
            if (auto found = cache.retrieveObjectForKey(key); found && *found != value)
                ++wrongValues;
            break;
        case 3:
            if (auto found = WJFileDataCache::retrieveDataForKey(key); found && *found != value)
                ++wrongValues;
            break;
        default:
            // Every 50th item from 4 onward purges by keyword instead, with `i % 7` in the key
            // name; keys matching no entry also exercise the whole-disk clear.
            if (i % 50 == 4)
                cache.clearCacheForKeyword(QStringLiteral("key-%1").arg(i % 7));
            else
                cache.removeObjectForKey(key);
            break;
        }
    };
    // At least two threads, even on a single core, so the operations really overlap.
    const int threadCount = std::max(2, QThread::idealThreadCount());
    std::vector<std::thread> threads;
    for (int first = 0; first < threadCount; ++first) {
        // Each thread takes every `threadCount`-th item from its own start: with 4 threads, thread
        // 1 takes 1, 5, 9 and so on, and no item is taken twice.
        threads.emplace_back([&, first] {
            for (int i = first; i < work.size(); i += threadCount)
                use(work.at(i));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(wrongValues.load(), 0);
    // Whatever survived is whole.
    const auto table = cache.cache();
    // Each entry's stored object must still equal its key's bytes after all the mixing.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        QCOMPARE(it.value().object, it.key().toUtf8());
}

// Writes asked for on the GUI thread are done on the pool, yet read back at
// once; a rewrite or a removal before the pool runs wins, and no temporary
// file is left behind.
void TestCaches::guiThreadWritesLandInOrder()
{
    WJFileDataCache::cacheData("first", "a", 5min);
    WJFileDataCache::cacheData("second", "a", 5min);
    // The later write is the one read back at once, though neither may have reached disk yet.
    QCOMPARE(WJFileDataCache::retrieveDataForKey("a"), std::optional<QByteArray>("second"));
    WJFileDataCache::cacheData("gone", "b", 5min);
    QVERIFY(WJFileDataCache::keyExists("b"));
    // A removal made before the pool has run still hides the key at once.
    WJFileDataCache::removeDataForKey("b");
    QVERIFY(!WJFileDataCache::keyExists("b"));

    // Only once the pool is idle are the files themselves checked.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCOMPARE(WJFileDataCache::retrieveDataForKey("a"), std::optional<QByteArray>("second"));
    QVERIFY(!QFileInfo::exists(WJFileDataCache::getFilePathForKey("b")));
    // The folder holds only the file for "a": "b"'s queued write did not bring it back, and no
    // temporary file is left behind.
    QCOMPARE(QDir(WJFileDataCache::folderPath()).entryList(QDir::Files),
             QStringList{QFileInfo(WJFileDataCache::getFilePathForKey("a")).fileName()});
}

// Runs the slots under a `QCoreApplication`, without a GUI.
QTEST_GUILESS_MAIN(TestCaches)
#include "tst_caches.moc"
