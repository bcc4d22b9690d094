/*
 * Checks how WJObject::fromDictionary turns JSON dictionaries into objects of the model classes:
 * value conversions, nested objects and lists, the special handling of "id" and "description",
 * keys with no property, and the text that description() prints. Most slots are data-driven: a
 * _data slot fills rows and its partner reads them with QFETCH and builds a fresh object per row.
 * The local classes record the keys the mapping offers without a property, or read some keys
 * themselves. The mapping keeps a key table per class, so objects built earlier of the same class
 * can affect later ones; some tests build one class repeatedly on purpose.
 */
#include "TestModels.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <climits>

namespace {
// Parses a fixture and aborts the whole run with qFatal on bad JSON or a non-object top level, so
// a mistyped fixture can never pass as an empty dictionary.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad fixture: %s", text);
    return document.object();
}

// Must match the mapping's warning exactly, because QTest::ignoreMessage compares the whole
// message text.
QString setterWarning(const char *cls, const char *key)
{
    return QStringLiteral("WARNING: Object (%1) does not have a setter for key (%2)")
        .arg(QLatin1String(cls), QLatin1String(key));
}
} // namespace

// Records the keys offered without a property.
class TestRecorder : public WJObject
{
    WJ_OBJECT(TestRecorder, WJObject)
public:
    // Collects every key the mapping hands over for lack of a property. Appending keeps the order
    // of the calls, which some tests compare as is.
    void setValueForUndefinedKey(const QJsonValue &, const QString &key) override { offered.append(key); }
    QStringList offered;
    // Gives the class one property of its own, so "title" is mapped rather than offered.
    WJ_PROPERTY(QString, title, setTitle)
};

// Meets dictionaries of changing keys, one after another (a class of its own,
// so its key table starts empty).
class TestShapes : public TestRecorder
{
    WJ_OBJECT(TestShapes, TestRecorder)
public:
    // An int and a nested object, so the changing dictionaries cover both a converted value and a
    // child object.
    WJ_PROPERTY(int, count, setCount)
    WJ_PROPERTY(std::shared_ptr<TestImage>, image, setImage)
};

// Reads "title" (the "t" of the first record of a list) and "id" itself; the
// generic mapping passes both over.
class TestOwnReader : public TestRecorder
{
    WJ_OBJECT(TestOwnReader, TestRecorder)
public:
    void initWithDictionary(const QJsonObject &dictionary) override
    {
        // For "plain" or {"t": "y"}, toArray() returns an empty array and first() returns an
        // undefined value, so read ends up as a null QString, as the "plain text" and "only own
        // keys" rows expect.
        read = dictionary.value(QLatin1String("title")).toArray().first().toObject().value(QLatin1String("t")).toString();
        // The base mapping runs after the custom read, and it must skip "title" and "id" so that
        // the array is neither logged nor stored.
        TestRecorder::initWithDictionary(dictionary);
    }
    // Keys for which this returns true are neither set, offered nor logged by the generic mapping.
    bool readsKeyItself(QStringView key) const override { return key == u"title" || key == u"id"; }
    QString read;
};

// Inherits TestOwnReader's rule (with a key table of its own).
class TestOwnReaderChild : public TestOwnReader
{
    // The override is virtual, so this class inherits the rule without redeclaring it. The tests
    // check that it still holds with a separate key table.
    WJ_OBJECT(TestOwnReaderChild, TestOwnReader)
};

class TestWJObject : public QObject
{
    Q_OBJECT

private slots:
    void identifierDescAndTitle_data();
    void identifierDescAndTitle();
    void numericAndFlagProperties_data();
    void numericAndFlagProperties();
    void rawValuesKeepTheirJsonType();
    void arraysOfPlainValuesStayAsTheyAre();
    void nestedObjectsToAnyDepth();
    void nonDictionaryElementsOfAnObjectArrayAreLeftOut();
    void classForKeyOverride();
    void keysTheClassReadsItselfArePassedOver_data();
    void keysTheClassReadsItselfArePassedOver();
    void nestedValueWithoutSetterIsLoggedAndDropped_data();
    void nestedValueWithoutSetterIsLoggedAndDropped();
    void plainKeyWithoutPropertyIsIgnoredSilently();
    void derivedClassMapsBaseProperties();
    void allPropertiesListsOwnClassOnly();
    void propertyTypes();
    void descriptionPrintsOwnPropertiesSorted();
    void descriptionDoesNotRecurseIntoCycles();
    void descriptionRedactsSecrets();
    void identifierDescAndOfferedKeys_data();
    void identifierDescAndOfferedKeys();
    void dictionariesOfChangingKeysMapAsEachAlone();
};

void TestWJObject::identifierDescAndTitle_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("title");

    // A numeric "id" becomes the text of identifier, and title maps by name.
    QTest::newRow("id number and title") << QByteArray(R"({"id": 42, "title": "A"})") << "42" << QString() << "A";
    // When "id" is present, "description" does not fill desc.
    QTest::newRow("id and description") << QByteArray(R"({"id": 7, "description": "x"})") << "7" << QString()
                                        << QString();
    QTest::newRow("description without id") << QByteArray(R"({"description": "x"})") << QString() << "x"
                                            << QString();
    QTest::newRow("empty description") << QByteArray(R"({"description": ""})") << QString() << "" << QString();
    // A null JSON value leaves the property a null QString, unlike "" in the next row, which gives
    // an empty but non-null one.
    QTest::newRow("null title untouched") << QByteArray(R"({"title": null})") << QString() << QString()
                                          << QString();
    QTest::newRow("empty title is not missing") << QByteArray(R"({"title": ""})") << QString() << QString()
                                                << "";
    // 4.2e7 is a whole number, so it is printed as the integer 42000000 instead of in exponent
    // form. 4.5 below keeps its fraction.
    QTest::newRow("id 4.2e7 through its integer") << QByteArray(R"({"id": 4.2e7})") << "42000000" << QString()
                                                  << QString();
    QTest::newRow("id 42000001") << QByteArray(R"({"id": 42000001})") << "42000001" << QString() << QString();
    QTest::newRow("id as text") << QByteArray(R"({"id": "17"})") << "17" << QString() << QString();
    QTest::newRow("negative id") << QByteArray(R"({"id": -3})") << "-3" << QString() << QString();
    QTest::newRow("fractional id") << QByteArray(R"({"id": 4.5})") << "4.5" << QString() << QString();
    // Presence of the "id" key alone, even with a null value, keeps "description" out of desc.
    QTest::newRow("null id still blocks description")
        << QByteArray(R"({"id": null, "description": "x"})") << QString() << QString() << QString();
    // A number given for a text property is turned into its text, while an array is skipped and
    // leaves the property null.
    QTest::newRow("number for a text property") << QByteArray(R"({"title": 12})") << QString() << QString()
                                                << "12";
    QTest::newRow("array for a text property skipped") << QByteArray(R"({"title": [1, 2]})") << QString()
                                                       << QString() << QString();
}

// Each QString is checked twice because QCOMPARE treats a null and an empty QString as equal.
// isNull separates a missing value from "".
void TestWJObject::identifierDescAndTitle()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, identifier);
    QFETCH(QString, desc);
    QFETCH(QString, title);

    const auto node = WJObject::fromDictionary<TestNode>(json(input.constData()));
    QCOMPARE(node->identifier(), identifier);
    QCOMPARE(node->identifier().isNull(), identifier.isNull());
    QCOMPARE(node->desc(), desc);
    QCOMPARE(node->desc().isNull(), desc.isNull());
    QCOMPARE(node->title(), title);
    QCOMPARE(node->title().isNull(), title.isNull());
}

void TestWJObject::numericAndFlagProperties_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("featured");

    // duration defaults to -1 in the constructor: a missing or null value keeps it.
    QTest::newRow("missing keeps defaults") << QByteArray("{}") << -1.0 << 0 << false;
    QTest::newRow("null keeps default") << QByteArray(R"({"duration": null})") << -1.0 << 0 << false;
    QTest::newRow("numbers") << QByteArray(R"({"duration": 12.5, "count": 3, "featured": true})") << 12.5 << 3
                             << true;
    QTest::newRow("numeric text") << QByteArray(R"({"duration": "12.5", "count": "7", "featured": "1"})")
                                  << 12.5 << 7 << true;
    // Only the leading number of the text counts: " 12abc" gives 12.0 after the space, and "-4x"
    // gives -4.
    QTest::newRow("leading number of text") << QByteArray(R"({"duration": " 12abc", "count": "-4x"})") << 12.0
                                            << -4 << false;
    // Text with no number still overwrites the property: duration becomes 0, not the -1 default.
    QTest::newRow("text without number") << QByteArray(R"({"duration": "abc", "count": "x"})") << 0.0 << 0
                                         << false;
    QTest::newRow("exponent text") << QByteArray(R"({"duration": "1.5e2"})") << 150.0 << 0 << false;
    // 4.9 truncates to 4, and 1e12 in the next row does not fit an int and clamps to INT_MAX.
    QTest::newRow("fraction truncates for int") << QByteArray(R"({"count": 4.9})") << -1.0 << 4 << false;
    QTest::newRow("int clamps") << QByteArray(R"({"count": 1e12})") << -1.0 << INT_MAX << false;
    // Any nonzero number sets the flag. The text rows show "1", "YES" and "true" as true, and "no"
    // and "000" as false.
    QTest::newRow("flag from number") << QByteArray(R"({"featured": 2})") << -1.0 << 0 << true;
    QTest::newRow("flag from YES text") << QByteArray(R"({"featured": "YES"})") << -1.0 << 0 << true;
    QTest::newRow("flag from true text") << QByteArray(R"({"featured": "true"})") << -1.0 << 0 << true;
    QTest::newRow("flag from no text") << QByteArray(R"({"featured": "no"})") << -1.0 << 0 << false;
    QTest::newRow("flag from 0 text") << QByteArray(R"({"featured": "000"})") << -1.0 << 0 << false;
    // A value of a kind that cannot convert is skipped, so all three properties keep their
    // defaults.
    QTest::newRow("array for number skipped") << QByteArray(R"({"count": [1, 2]})") << -1.0 << 0 << false;
}

void TestWJObject::numericAndFlagProperties()
{
    QFETCH(QByteArray, input);
    QFETCH(double, duration);
    QFETCH(int, count);
    QFETCH(bool, featured);

    const auto node = WJObject::fromDictionary<TestNode>(json(input.constData()));
    // QCOMPARE on doubles uses a fuzzy comparison, so 12.5 and 150.0 need not match bit for bit.
    QCOMPARE(node->duration(), duration);
    QCOMPARE(node->count(), count);
    QCOMPARE(node->featured(), featured);
}

void TestWJObject::rawValuesKeepTheirJsonType()
{
    // 4200000001 is above INT_MAX (2147483647), so "big" checks that a 64-bit property gets the
    // whole value.
    const auto text = WJObject::fromDictionary<TestNode>(json(R"({"raw": "5", "variant": "5", "big": 4200000001})"));
    QVERIFY(text->raw().isString());
    QCOMPARE(text->raw().toString(), "5");
    // The variant property keeps the JSON kind: text stays a QString and a whole number becomes
    // LongLong.
    QCOMPARE(text->variant().typeId(), QMetaType::QString);
    QCOMPARE(text->big(), 4200000001LL);

    const auto number = WJObject::fromDictionary<TestNode>(json(R"({"raw": 5, "variant": 5})"));
    QVERIFY(number->raw().isDouble());
    QCOMPARE(number->raw().toDouble(), 5.0);
    QCOMPARE(number->variant().typeId(), QMetaType::LongLong);
    QCOMPARE(number->variant().toInt(), 5);

    // Missing and null both leave the property undefined: nulls never reach a property.
    const auto missing = WJObject::fromDictionary<TestNode>(json(R"({"raw": null})"));
    QVERIFY(missing->raw().isUndefined());
    QVERIFY(!missing->variant().isValid());
}

void TestWJObject::arraysOfPlainValuesStayAsTheyAre()
{
    const auto empty = WJObject::fromDictionary<TestNode>(json(R"({"items": [], "tags": []})"));
    QVERIFY(empty->items().isEmpty());
    QVERIFY(empty->tags().isEmpty());

    const auto plain = WJObject::fromDictionary<TestNode>(json(R"({"items": [1, "2"], "tags": ["a", 2, null]})"));
    // A QJsonArray property is taken over unchanged, mixed types included.
    QCOMPARE(plain->items(), QJsonArray({1, "2"}));
    // For a QStringList, the number 2 becomes "2" and the null is dropped, leaving two entries.
    QCOMPARE(plain->tags(), QStringList({"a", "2"}));

    // No class is named for "items": its dictionaries stay dictionaries.
    const auto dicts = WJObject::fromDictionary<TestNode>(json(R"({"items": [{"a": 1}, {"a": 2}]})"));
    QCOMPARE(dicts->items().size(), 2);
    QCOMPARE(dicts->items().at(1).toObject().value("a").toInt(), 2);

    // A QJsonObject property keeps nested dictionaries as they are, to any depth.
    const auto kept = WJObject::fromDictionary<TestNode>(json(R"({"extra_info": {"a": {"b": 1}}})"));
    QCOMPARE(kept->extra_info().value("a").toObject().value("b").toInt(), 1);
}

void TestWJObject::nestedObjectsToAnyDepth()
{
    const auto root = WJObject::fromDictionary<TestNode>(json(R"({
        "id": 1,
        "collecion_reference": {"id": 2, "title": "ref", "coverart_image": {"url": "c.jpg", "width": 640}},
        "parts": [
            {"id": 3, "title": "p1", "images": [{"url": "a.jpg"}, {"url": "b.jpg", "width": "320"}]},
            {"id": 4, "title": "p2", "images": []}
        ],
        "children": [
            {"id": 10, "children": [
                {"id": 11, "parts": [{"title": "deep", "coverart_image": {"url": "d.jpg"}}]}
            ]}
        ]
    })"));

    // QVERIFY returns from the test on failure, so the dereferences below never touch a null
    // pointer.
    QVERIFY(root->collecion_reference());
    QCOMPARE(root->collecion_reference()->identifier(), "2");
    QCOMPARE(root->collecion_reference()->coverart_image()->url(), "c.jpg");
    QCOMPARE(root->collecion_reference()->coverart_image()->width(), 640);

    QCOMPARE(root->parts().size(), 2);
    QCOMPARE(root->parts().at(0)->title(), "p1");
    QCOMPARE(root->parts().at(0)->images().size(), 2);
    QCOMPARE(root->parts().at(0)->images().at(1)->url(), "b.jpg");
    // The width "320" arrives as text and is converted to int, while 640 above arrives as a
    // number.
    QCOMPARE(root->parts().at(0)->images().at(1)->width(), 320);
    QVERIFY(root->parts().at(1)->images().isEmpty());

    const auto &grandchild = root->children().at(0)->children().at(0);
    QCOMPARE(grandchild->identifier(), "11");
    // Three levels down, the "children" elements are still built as TestNode.
    QCOMPARE(grandchild->className(), "TestNode");
    QCOMPARE(grandchild->parts().at(0)->coverart_image()->url(), "d.jpg");
}

void TestWJObject::nonDictionaryElementsOfAnObjectArrayAreLeftOut()
{
    const auto node = WJObject::fromDictionary<TestNode>(
        json(R"({"parts": [{"title": "a"}, 3, null, "x", {"title": "b"}]})"));
    // Of the five elements, only the two dictionaries become objects, and they keep their relative
    // order.
    QCOMPARE(node->parts().size(), 2);
    QCOMPARE(node->parts().at(0)->title(), "a");
    QCOMPARE(node->parts().at(1)->title(), "b");
}

void TestWJObject::classForKeyOverride()
{
    const auto holder = WJObject::fromDictionary<TestHolder>(json(R"({"thing": {"url": "u.png", "width": 3}})"));
    // dynamic_pointer_cast gives null unless the object built for "thing" really is a TestImage,
    // so QVERIFY proves which class was chosen for the key.
    const auto image = std::dynamic_pointer_cast<TestImage>(holder->thing());
    QVERIFY(image);
    QCOMPARE(image->url(), "u.png");

    // A class that inherits the override keeps it.
    const auto child = WJObject::fromDictionary<TestHolderChild>(json(R"({"thing": {"url": "c.png"}})"));
    const auto childImage = std::dynamic_pointer_cast<TestImage>(child->thing());
    QVERIFY(childImage);
    QCOMPARE(childImage->url(), "c.png");
}

void TestWJObject::keysTheClassReadsItselfArePassedOver_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("offered");

    // A list of dictionaries under a text property would be logged, a text set,
    // an id fill the identifier: none of it happens.
    QTest::newRow("list of records") << QByteArray(R"({"aa": 1, "id": 7, "title": [{"t": "x"}], "zz": "z"})")
                                     << "x" << QStringList{"aa", "zz"};
    // "id" and "title" are passed over even when plain text, and only "zz" is offered.
    QTest::newRow("plain text") << QByteArray(R"({"id": "i", "title": "plain", "zz": 2})") << QString()
                                << QStringList{"zz"};
    QTest::newRow("only own keys") << QByteArray(R"({"id": 1, "title": {"t": "y"}})") << QString() << QStringList();
}

void TestWJObject::keysTheClassReadsItselfArePassedOver()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, read);
    QFETCH(QStringList, offered);

    // "." matches any non-empty warning, so the list under "title" must not be logged as a key
    // without a setter.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Each twice: the first dictionary of a class fills its key table, the
    // next is matched against it.
    for (int pass = 0; pass < 2; ++pass) {
        const QJsonObject dictionary = json(input.constData());
        // The same dictionary goes to both classes. The child converts to a shared_ptr of its base
        // so one loop checks both.
        const std::shared_ptr<TestOwnReader> objects[] = {WJObject::fromDictionary<TestOwnReader>(dictionary),
                                                          WJObject::fromDictionary<TestOwnReaderChild>(dictionary)};
        for (const auto &object : objects) {
            QCOMPARE(object->read, read);
            // Neither title nor identifier may be set by the generic mapping, even with "id": 7
            // present.
            QVERIFY(object->title().isNull());
            QVERIFY(object->identifier().isNull());
            QCOMPARE(object->offered, offered);
        }
    }
}

void TestWJObject::nestedValueWithoutSetterIsLoggedAndDropped_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("key");

    QTest::newRow("dictionary") << QByteArray(R"({"extra": {"a": 1}, "title": "kept"})") << "extra";
    QTest::newRow("array of dictionaries") << QByteArray(R"({"extra": [{"a": 1}], "title": "kept"})") << "extra";
    // A dictionary under "id" cannot become identifier text, so it is logged and identifier stays
    // null.
    QTest::newRow("dictionary under id") << QByteArray(R"({"id": {"a": 1}, "title": "kept"})") << "id";
    QTest::newRow("dictionary for a text property") << QByteArray(R"({"title": "kept", "count": {"a": 1}})")
                                                    << "count";
    // One object property is given a list, which the mapping also drops with a warning.
    QTest::newRow("array of dictionaries for one object")
        << QByteArray(R"({"title": "kept", "collecion_reference": [{"title": "x"}]})") << "collecion_reference";
}

void TestWJObject::nestedValueWithoutSetterIsLoggedAndDropped()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, key);

    // If the expected warning is never emitted, QTest fails the test, so this checks both that the
    // warning is logged and what it says.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(setterWarning("TestNode", key.toLatin1().constData())));
    const auto node = WJObject::fromDictionary<TestNode>(json(input.constData()));
    // The dropped key must not stop the other keys: "title" is still mapped in every row.
    QCOMPARE(node->title(), "kept");
    QVERIFY(!node->collecion_reference());
    QCOMPARE(node->count(), 0);
    QVERIFY(node->identifier().isNull());
}

void TestWJObject::plainKeyWithoutPropertyIsIgnoredSilently()
{
    // ".*" also matches an empty message, so no warning at all may be logged for keys that only
    // carry plain values.
    QTest::failOnWarning(QRegularExpression(".*"));
    const auto node = WJObject::fromDictionary<TestNode>(json(R"({"extra": "x", "other": 4, "title": "t"})"));
    QCOMPARE(node->title(), "t");
}

void TestWJObject::derivedClassMapsBaseProperties()
{
    const auto episode = WJObject::fromDictionary<TestEpisode>(
        json(R"({"id": 5, "title": "e", "episode_number": "3", "parts": [{"title": "p"}]})"));
    QCOMPARE(episode->identifier(), "5");
    QCOMPARE(episode->title(), "e");
    // The derived class converts its own "episode_number" from "3" to 3 and also maps base
    // properties such as "parts".
    QCOMPARE(episode->episode_number(), 3);
    QCOMPARE(episode->parts().at(0)->title(), "p");
    QCOMPARE(episode->className(), "TestEpisode");
}

void TestWJObject::allPropertiesListsOwnClassOnly()
{
    QCOMPARE(TestEpisode().allProperties(), QStringList({"episode_number"}));
    QCOMPARE(TestImage().allProperties(), QStringList({"url", "width"}));
    // The base class lists only its own two properties, and each derived class lists only its own.
    QCOMPARE(WJObject().allProperties(), QStringList({"identifier", "desc"}));
    QVERIFY(TestEmpty().allProperties().isEmpty());
    // With no properties, the description is just the class header and the closing brace.
    QCOMPARE(TestEmpty().description(), "[TestEmpty] {\n}");
    const QStringList node = TestNode().allProperties();
    // 13 pins the number of TestNode's own properties, and first and last pin the order
    // allProperties returns.
    QCOMPARE(node.size(), 13);
    QCOMPARE(node.first(), "title");
    QCOMPARE(node.last(), "children");
}

void TestWJObject::propertyTypes()
{
    const auto types = TestNode().propertyTypes();
    QCOMPARE(types.value("title"), "QString");
    // The checked type codes: "d" for double, "i" for int, "c" for the flag, "@" for raw. Object
    // properties give the class name, and lists give "QList".
    QCOMPARE(types.value("duration"), "d");
    QCOMPARE(types.value("count"), "i");
    QCOMPARE(types.value("featured"), "c");
    QCOMPARE(types.value("raw"), "@");
    QCOMPARE(types.value("collecion_reference"), "TestPart");
    QCOMPARE(types.value("parts"), "QList");
    // identifier belongs to WJObject, so it is not among TestNode's own types.
    QVERIFY(!types.contains("identifier"));
}

void TestWJObject::descriptionPrintsOwnPropertiesSorted()
{
    const auto image = WJObject::fromDictionary<TestImage>(json(R"({"id": 9, "width": 3, "url": "http://h/a b.jpg"})"));
    // Properties print sorted by name, url before width. The url is quoted because it contains a
    // space and slashes, and "id" is absent because identifier is a base property.
    QCOMPARE(image->description(), "[TestImage] {\n    url = \"http://h/a b.jpg\";\n    width = 3;\n}");

    const auto part = WJObject::fromDictionary<TestPart>(json(R"({"title": "p", "coverart_image": {"id": 8}})"));
    // A nested object prints as its class and identifier, <TestImage: 8>, without expanding its
    // properties. An empty list prints as "()", and the plain word p prints unquoted.
    QCOMPARE(part->description(),
             "[TestPart] {\n    coverart_image = <TestImage: 8>;\n    images = ();\n    title = p;\n}");
}

void TestWJObject::descriptionDoesNotRecurseIntoCycles()
{
    auto node = WJObject::fromDictionary<TestNode>(json(R"({"id": 1})"));
    // The node becomes its own child, which would recurse without end if children were expanded.
    node->setChildren({node});
    const QString text = node->description();
    QVERIFY(text.startsWith("[TestNode] {"));
    // The child prints only as <TestNode: 1>, which ends the recursion.
    QVERIFY(text.contains("children = (<TestNode: 1>);"));
    node->setChildren({}); // break the cycle so the object is freed
}

void TestWJObject::descriptionRedactsSecrets()
{
    const auto account = WJObject::fromDictionary<TestAccount>(
        json(R"({"email": "a@b.cd", "idToken": "tok-123", "password_hash": "5f4dcc3b"})"));
    // The getter still returns the real value; only the printed description hides it.
    QCOMPARE(account->idToken(), "tok-123");
    const QString text = account->description();
    QVERIFY(!text.contains("tok-123"));
    QVERIFY(!text.contains("5f4dcc3b"));
    QVERIFY(text.contains("idToken = <redacted>;"));
    QVERIFY(text.contains("email = \"a@b.cd\";"));
}

// "id", "description" and the keys named like the two base properties, in
// every order the mapping meets them in one pass.
void TestWJObject::identifierDescAndOfferedKeys_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QStringList>("offered");

    // With "id" present, "description" is offered like any unknown key. "title" is not offered
    // because TestRecorder has that property.
    QTest::newRow("description offered with id")
        << QByteArray(R"({"id": 1, "description": "x", "other": 2, "title": "t"})") << "1" << QString()
        << QStringList{"description", "other"};
    QTest::newRow("description fills desc without id")
        << QByteArray(R"({"description": "x", "other": 2})") << QString() << "x" << QStringList{"other"};
    // A null value is never offered, so only identifier is filled here.
    QTest::newRow("null description is not offered")
        << QByteArray(R"({"id": 1, "description": null})") << "1" << QString() << QStringList{};
    // A "desc" key maps straight onto desc, and "description" is then neither used nor offered.
    QTest::newRow("desc key wins over description") << QByteArray(R"({"description": "d", "desc": "k"})")
                                                    << QString() << "k" << QStringList{};
    // desc cannot hold an array, so the value of "description" stays in desc.
    QTest::newRow("desc key it cannot hold leaves description")
        << QByteArray(R"({"description": "d", "desc": [1]})") << QString() << "d" << QStringList{};
    // An "identifier" key maps straight onto identifier in place of the text of "id".
    QTest::newRow("identifier key wins over id") << QByteArray(R"({"id": 1, "identifier": "x"})") << "x"
                                                 << QString() << QStringList{};
    // A numeric "description" gets the same integer text as a numeric "id": 4.2e7 gives
    // "42000000".
    QTest::newRow("numeric description") << QByteArray(R"({"description": 4.2e7})") << QString() << "42000000"
                                         << QStringList{};
}

void TestWJObject::identifierDescAndOfferedKeys()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, identifier);
    QFETCH(QString, desc);
    QFETCH(QStringList, offered);

    const auto object = WJObject::fromDictionary<TestRecorder>(json(input.constData()));
    QCOMPARE(object->identifier(), identifier);
    QCOMPARE(object->identifier().isNull(), identifier.isNull());
    QCOMPARE(object->desc(), desc);
    QCOMPARE(object->desc().isNull(), desc.isNull());
    // Sorting makes the comparison independent of the order in which the keys were offered.
    QStringList got = object->offered;
    got.sort();
    QCOMPARE(got, offered);
}

// The mapping matches a dictionary's keys against the keys its class has met
// before (WJKeyTable): dictionaries of one class with other, fewer, more or
// new keys, met in any order, each map as if it were the first, and the keys
// without a property are offered in the dictionary's order.
void TestWJObject::dictionariesOfChangingKeysMapAsEachAlone()
{
    // One expected outcome per dictionary; a null QString means the property must stay unset.
    struct Case
    {
        QByteArray input;
        QString title;
        int count;
        QString identifier;
        QString imageUrl;
        QStringList offered;
    };
    // All cases go to the same class, so each one meets the key table left by the ones before. The
    // offered lists follow QJsonObject's sorted key order, not the written one: {"zz", "aa"}
    // offers "aa" first, and "à" sorts before "été".
    QList<Case> cases = {
        {R"({"count": 1, "title": "a"})", "a", 1, QString(), QString(), {}},
        {R"({"title": "b"})", "b", 0, QString(), QString(), {}},
        {R"({"count": 2})", QString(), 2, QString(), QString(), {}},
        {R"({"aa": 1, "count": 3, "id": 7, "title": "c", "zz": 2})", "c", 3, "7", QString(), {"aa", "zz"}},
        {R"({"count": 4, "mm": 5, "title": "d"})", "d", 4, QString(), QString(), {"mm"}},
        {R"({"zz": 1, "aa": 2})", QString(), 0, QString(), QString(), {"aa", "zz"}},
        {R"({"image": {"url": "u"}, "title": "e", "été": 1, "à": 2})", "e", 0, QString(), "u", {"à", "été"}},
        {R"({"count": 6, "title": "f", "été": 3})", "f", 6, QString(), QString(), {"été"}},
        {R"({"title": 5, "count": "7", "id": "x"})", "5", 7, "x", QString(), {}},
        {R"({})", QString(), 0, QString(), QString(), {}},
    };
    // Past the table's growth: new keys in each of many more dictionaries.
    for (int i = 0; i < WJKeyTable::kMaxVersions + 4; ++i) {
        // Each generated dictionary brings two keys never seen before, kN and kNx, so the table
        // keeps meeting new keys.
        const QByteArray key = "k" + QByteArray::number(i);
        cases.append({"{\"" + key + "\": 1, \"title\": \"g\", \"" + key + "x\": 2}", "g", 0, QString(), QString(),
                      {QString::fromLatin1(key), QString::fromLatin1(key + "x")}});
    }
    // After the growth, a dictionary reusing early keys must still map count and title and offer
    // "aa".
    cases.append({R"({"aa": 9, "count": 8, "title": "h"})", "h", 8, QString(), QString(), {"aa"}});
    for (const Case &expected : std::as_const(cases)) {
        // A fresh object per case, but of the one class, so only the shared key table carries over
        // between cases.
        const auto object = WJObject::fromDictionary<TestShapes>(json(expected.input.constData()));
        QCOMPARE(object->title(), expected.title);
        QCOMPARE(object->title().isNull(), expected.title.isNull());
        QCOMPARE(object->count(), expected.count);
        QCOMPARE(object->identifier(), expected.identifier);
        // Cases without "image" leave the pointer null, so its url is compared only when an object
        // was built.
        QCOMPARE(object->image() ? object->image()->url() : QString(), expected.imageUrl);
        QCOMPARE(object->offered, expected.offered);
    }
}

// Runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestWJObject)
#include "tst_wjobject.moc"
