// The XML reader base: URL building, the current element and its text, a
// subclass collecting entries, bundle files, bytes and downloads from the
// stand-in service (on a worker thread), and documents that try to reach
// outside or expand without end.

#include "tests/support/DevService.h"
#include "toolkit/periphery/WJAbstractParser.h"

#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Collects one pair per leaf element: its name and its whole text.
class PairReader : public WJAbstractParser
{
public:
    // Qualified names of started elements in document order, read after the base handler has run.
    QStringList starts;
    // One entry per element start: the text held before the base handler, then "|", then the text
    // held after it, which shows what a new element does to the collected text.
    QStringList textsAtStart;

protected:
    void parserDidStartElement(const QString &elementName, const QString &namespaceURI,
                               const QString &qualifiedName, const QXmlStreamAttributes &attributes) override
    {
        textsAtStart.append(characters());
        // currentElement() is read only after the base handler, so it names the element now
        // starting.
        WJAbstractParser::parserDidStartElement(elementName, namespaceURI, qualifiedName, attributes);
        starts.append(currentElement());
        textsAtStart.last() += QStringLiteral("|") + characters();
    }
    void parserDidEndElement(const QString &, const QString &, const QString &qualifiedName) override
    {
        // A pair is added when a title, minutes or x:note element ends, keyed by qualified name
        // and holding the element's whole collected text; other elements add nothing.
        if (qualifiedName == QLatin1String("title") || qualifiedName == QLatin1String("minutes")
            || qualifiedName == QLatin1String("x:note"))
            mutableData().append(QVariant::fromValue(WJNVPair::pairWithName(qualifiedName, characters())));
    }
};

QList<WJNVPair> pairs(const QVariantList &data)
{
    QList<WJNVPair> list;
    for (const QVariant &entry : data)
        list.append(entry.value<WJNVPair>());
    return list;
}

// Runs `work` on a thread of its own and waits for it (never on the GUI thread).
template <typename Work> void runOnWorker(Work work)
{
    // QThread::create runs the callable on the new thread, wait blocks until it returns, and the
    // unique_ptr then deletes the finished thread.
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    thread->wait();
}

// Yields two pairs, title and minutes; item and feed add none.
const QByteArray kFeed = "<feed><item><title>Morning flow</title><minutes>20</minutes></item></feed>";

} // namespace

class TstPeripheryXml : public QObject
{
    Q_OBJECT

private:
    DevService service;

private slots:
    void urlOfDomainTargetAndQuery()
    {
        QCOMPARE(WJAbstractParser::makeURLStringForDomain("a", "b", "c=1"), QStringLiteral("a/b?c=1"));
        // The parts are joined as domain/target?query, and the question mark stays even when the
        // query is empty.
        QCOMPARE(WJAbstractParser::makeURLStringForDomain("https://h", "feed", ""), QStringLiteral("https://h/feed?"));
    }

    void textInPiecesIsJoinedAndClearedPerElement()
    {
        PairReader reader;
        // Text, a CDATA section and an entity reach the reader as separate pieces.
        const QVariantList data =
            reader.parseData("<r><title>one<![CDATA[ two ]]>&amp;three</title><x:note>n</x:note></r>");
        QCOMPARE(pairs(data), (QList<WJNVPair>{{"title", "one two &three"}, {"x:note", "n"}}));
        QCOMPARE(reader.starts, (QStringList{"r", "title", "x:note"}));
        // The text of the last element is still there when the next one starts, and is cleared by it.
        QCOMPARE(reader.textsAtStart.at(2), QStringLiteral("one two &three|"));
        QCOMPARE(reader.currentElement(), QStringLiteral("x:note"));
        QVERIFY(reader.lastParseError().isEmpty());
    }

    void eachReadStartsANewList()
    {
        PairReader reader;
        reader.setErrorMessage(QStringLiteral("left by a subclass"));
        // Reading resets the error message a subclass left behind to null, and a second read of
        // the same feed gives 2 again because each read starts a fresh list.
        QCOMPARE(reader.parseData(kFeed).size(), 2);
        QVERIFY(reader.errorMessage().isNull());
        QCOMPARE(reader.parseData(kFeed).size(), 2); // not 4

        // tst_feed.xml is read by name and suffix; its third pair holds "Calm & steady".
        const QVariantList file = reader.fetchFile(QStringLiteral("tst_feed"), QStringLiteral("xml"));
        QCOMPARE(pairs(file).size(), 4);
        QCOMPARE(pairs(file).at(2), WJNVPair("title", "Calm & steady"));
        // A file that cannot be found returns an empty list and also leaves data() empty, so the
        // earlier four pairs are gone.
        QVERIFY(reader.fetchFile(QStringLiteral("missing"), QStringLiteral("xml")).isEmpty());
        QVERIFY(reader.data().isEmpty());
    }

    void brokenDocumentKeepsWhatWasRead()
    {
        PairReader reader;
        // The second title never ends, so only the first reaches the end handler; the pairs read
        // before the error come back along with a parse error text.
        const QVariantList data = reader.parseData("<feed><title>kept</title><title>cut");
        QCOMPARE(pairs(data), QList<WJNVPair>{WJNVPair("title", "kept")});
        QVERIFY(!reader.lastParseError().isEmpty());
    }

    void externalEntitiesAreNeverResolved()
    {
        PairReader reader;
        const QByteArray document = "<?xml version=\"1.0\"?>\n"
                                    "<!DOCTYPE r [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
                                    "<r><title>before&secret;after</title></r>";
        // The SYSTEM entity is not expanded: the title still yields a pair, with nothing where
        // &secret; stood.
        const QVariantList data = reader.parseData(document);
        QVERIFY(!data.isEmpty());
        QCOMPARE(pairs(data).first().value().toString(), QStringLiteral("beforeafter"));
    }

    void entityExpansionIsBounded()
    {
        // Each e<i> holds ten references to e<i-1>, so e9 would expand "lol" to 3 · 10^9
        // characters; the read must stop with an error before the collected text reaches 100000
        // characters.
        QByteArray document = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e0 \"lol\">\n";
        for (int i = 1; i <= 9; ++i)
            document += QStringLiteral("<!ENTITY e%1 \"&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;\">\n")
                            .arg(i)
                            .arg(i - 1)
                            .toLatin1();
        document += "]>\n<r><title>&e9;</title></r>";
        PairReader reader;
        const QVariantList data = reader.parseData(document);
        QVERIFY(!reader.lastParseError().isEmpty());
        QVERIFY(reader.characters().size() < 100000);
        Q_UNUSED(data);
    }

    void fetchesOverHttpsOnAWorkerThread()
    {
        QVERIFY(service.start());
        // The service answers this path with the feed bytes as application/xml; the test fails if
        // overrideRoute refuses the route.
        DevServiceOverride feed = DevServiceOverride::answer(QStringLiteral("/feeds/today.xml"), 200, kFeed);
        feed.contentType = QStringLiteral("application/xml");
        QVERIFY(service.overrideRoute(feed));

        PairReader reader;
        reader.setApiLocation(service.baseUrl().toString());
        // With caching on, the raw response bytes are kept, and cachedData() must equal the feed
        // exactly.
        reader.setCachingOn(true);
        QVariantList data;
        runOnWorker([&reader, &data] { data = reader.fetchXML(QStringLiteral("/feeds/today.xml")); });
        QCOMPARE(pairs(data).size(), 2);
        QCOMPARE(reader.cachedData(), kFeed);
        // A single recorded request shows the service was reached once for this fetch.
        QCOMPARE(service.requestsTo(QStringLiteral("/feeds/today.xml")).size(), 1);

        // Without caching the bytes are not kept.
        PairReader plain;
        plain.setApiLocation(service.baseUrl().toString());
        runOnWorker([&plain] { plain.fetchXML(QStringLiteral("/feeds/today.xml")); });
        QCOMPARE(plain.data().size(), 2);
        QVERIFY(plain.cachedData().isEmpty());

        // The GUI thread never waits on a download: nothing is fetched there.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no document read"));
        QVERIFY(plain.fetchXML(QStringLiteral("/feeds/today.xml")).isEmpty());
        // Still 2 requests, one for each worker fetch, so the GUI-thread call sent none.
        QCOMPARE(service.requestsTo(QStringLiteral("/feeds/today.xml")).size(), 2);
        service.stop();
    }

    void onlyWebAddressesAreFetched()
    {
        PairReader reader;
        // A file URL as the API location yields no document even on a worker thread, with the same
        // warning.
        reader.setApiLocation(QStringLiteral("file:///etc/"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no document read"));
        QVariantList data;
        runOnWorker([&reader, &data] { data = reader.fetchXML(QStringLiteral("hostname")); });
        QVERIFY(data.isEmpty());
    }
};

QTEST_MAIN(TstPeripheryXml)
#include "tst_periphery_xml.moc"
