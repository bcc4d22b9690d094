// Every designer form of the client as the app makes it, by its set-up
// function compiled at build time (WJFormLoader::loadForm), against the same
// form read from its .ui file at run time by QUiLoader with the classes
// registered with WJFormLoader (how the app made its views before the forms
// were compiled): the same widget tree, widget by widget: class, object name,
// every Q_PROPERTY (geometry, text, style sheet, font, palette, pixmaps...),
// the dynamic properties, hidden or not, the layouts and their items, before
// and after the view is shown.

#include "screens/MYRScreensViews.h"
#include "toolkit/periphery/WJChartOverlayView.h"
#include "toolkit/views/WJFormLoader.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMetaProperty>
#include <QPixmap>
#include <QSpacerItem>
#include <QTest>
#include <QUiLoader>

#include <memory>

namespace {

// The old road: QUiLoader, with the classes registered with WJFormLoader made
// by their factories.
class RegistryUiLoader : public QUiLoader
{
public:
    // Registered class names are built by their WJFormLoader factory, which receives only the
    // parent. The name the loader passes is then set as the object name. Unregistered names fall
    // back to QUiLoader's own classes.
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override
    {
        const WJFormLoader::Factory factory = WJFormLoader::viewClass(className);
        if (!factory)
            return QUiLoader::createWidget(className, parent, name);
        QWidget *widget = factory(parent);
        widget->setObjectName(name);
        return widget;
    }
};

// The digest names an image by its size and a SHA-1 of its pixels, so images with equal pixels
// compare equal whatever object holds them.
QString imageDigest(const QImage &image)
{
    if (image.isNull())
        return QStringLiteral("null image");
    // Converting to ARGB32 first means the same pixels stored in different formats give the same
    // digest.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(argb.constScanLine(y)), argb.width() * 4));
    return QStringLiteral("%1x%2 %3").arg(argb.width()).arg(argb.height()).arg(QString::fromLatin1(hash.result().toHex()));
}

// describe turns a property value into text that two widget trees can be compared on. Strings are
// quoted, pixmaps and images become digests, and icons become one digest per available size. Fonts
// and palettes include their resolve masks, so a value set explicitly differs from the same value
// inherited. Anything else is printed by QDebug.
QString describe(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null string and an empty string give different text.
        return text.isNull() ? QStringLiteral("null text") : QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QMetaType::QPixmap:
        return imageDigest(value.value<QPixmap>().toImage());
    case QMetaType::QImage:
        return imageDigest(value.value<QImage>());
    case QMetaType::QIcon: {
        const QIcon icon = value.value<QIcon>();
        QStringList sizes;
        for (const QSize &size : icon.availableSizes())
            sizes << imageDigest(icon.pixmap(size).toImage());
        // A null icon is reported as such. An icon with no available sizes gives an empty string.
        return icon.isNull() ? QStringLiteral("null icon") : sizes.join(QLatin1String(", "));
    }
    case QMetaType::QFont: {
        const QFont font = value.value<QFont>();
        return font.toString() + QStringLiteral(" resolved %1").arg(font.resolveMask(), 0, 16);
    }
    case QMetaType::QPalette: {
        const QPalette palette = value.value<QPalette>();
        QStringList colours;
        // Every colour group is crossed with every role, and each brush records both its colour
        // and its style.
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                colours << palette.brush(g, r).color().name(QColor::HexArgb) +
                               QString::number(int(palette.brush(g, r).style()));
            }
        }
        return colours.join(QLatin1Char(' ')) + QStringLiteral(" resolved %1").arg(palette.resolveMask(), 0, 16);
    }
    default: {
        QString text;
        // Values of other types are written into `text` by QDebug, with no spaces added.
        QDebug(&text).nospace() << value;
        return text;
    }
    }
}

// Each item is listed with its kind and name, and nested layouts are listed recursively inside
// brackets. Every item ends with its alignment as a number.
QString layoutItems(const QLayout *layout)
{
    QStringList items;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            items << QStringLiteral("widget ") + widget->objectName();
        else if (QLayout *inner = item->layout())
            items << QStringLiteral("layout ") + inner->objectName() + QStringLiteral(" [") + layoutItems(inner) +
                         QLatin1Char(']');
        else if (QSpacerItem *spacer = item->spacerItem())
            items << QStringLiteral("spacer ") + describe(spacer->sizeHint()) + describe(QVariant::fromValue(spacer->sizePolicy()));
        items.last() += QStringLiteral(" alignment %1").arg(int(item->alignment()));
    }
    return items.join(QLatin1String(", "));
}

// One line per fact of `widget` and of every widget under it, in the order
// of their stacking.
void dump(const QWidget *widget, const QString &path, QStringList &lines)
{
    // Each widget gives lines for its class, hidden state, readable properties, dynamic properties
    // and layout, then recurses into its direct children.
    const QMetaObject *meta = widget->metaObject();
    lines << path + QStringLiteral(" class ") + QString::fromLatin1(meta->className());
    // isHidden is used rather than isVisible, so the line does not depend on whether the window
    // has been shown.
    lines << path + QStringLiteral(" hidden ") + QString::number(widget->isHidden());
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isReadable())
            lines << path + QLatin1Char('.') + QString::fromLatin1(property.name()) + QStringLiteral(" = ") +
                         describe(property.read(widget));
    }
    for (const QByteArray &name : widget->dynamicPropertyNames())
        lines << path + QStringLiteral(".[") + QString::fromLatin1(name) + QStringLiteral("] = ") +
                     describe(widget->property(name));
    if (const QLayout *layout = widget->layout()) {
        lines << path + QStringLiteral(" layout ") + QString::fromLatin1(layout->metaObject()->className()) +
                     QLatin1Char(' ') + layout->objectName() + QLatin1Char(' ') + describe(QVariant::fromValue(layout->contentsMargins())) +
                     QStringLiteral(" spacing %1").arg(layout->spacing());
        lines << path + QStringLiteral(" layout items ") + layoutItems(layout);
    }
    const auto children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i) {
        const QWidget *child = children.at(i);
        // An unnamed child is called class#index, where the index counts among all direct
        // children. Unnamed siblings of one class therefore get distinct paths.
        const QString name = child->objectName().isEmpty()
                                 ? QString::fromLatin1(child->metaObject()->className()) + QLatin1Char('#') + QString::number(i)
                                 : child->objectName();
        dump(child, path + QLatin1Char('/') + name, lines);
    }
}

QStringList dump(const QWidget *top)
{
    QStringList lines;
    // Paths start at the top widget's object name.
    dump(top, top->objectName(), lines);
    return lines;
}

// The lines that differ, side by side.
QString differences(const QStringList &compiled, const QStringList &reference)
{
    // Lines are compared by position, so one extra line shifts every line after it. The report
    // stops after 60 lines, that is 30 pairs.
    QStringList report;
    const qsizetype count = std::max(compiled.size(), reference.size());
    for (qsizetype i = 0; i < count && report.size() < 60; ++i) {
        // QStringList::value gives an empty string past the end of the shorter list, so missing
        // lines show up as differences.
        const QString a = compiled.value(i);
        const QString b = reference.value(i);
        if (a != b)
            report << QStringLiteral("compiled:  ") + a << QStringLiteral("QUiLoader: ") + b;
    }
    const QString text = report.join(QLatin1Char('\n'));
    if (!text.isEmpty())
        qInfo().noquote() << text; // QTest shortens a failure's message
    return text;
}

} // namespace

// Each .ui form is one row, and each row loads the form both ways and compares the two dumps.
class TstViewForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every class and form used by the forms under test must be registered before the first
        // row loads.
        registerScreensViews(); // the shell's and the screens' classes and forms
        WJFormLoader::registerViewClass<WJChartOverlayView>();
        registerPeripheryForms();
    }

    void sameWidgetTreeAsQUiLoader_data()
    {
        QTest::addColumn<QString>("path");
        // ORVIO_SOURCE_DIR must be defined for the build; the .ui files are read from the source
        // tree, not from resources.
        const QString source = QString::fromLocal8Bit(ORVIO_SOURCE_DIR);
        int forms = 0;
        for (const QString &folder : {QStringLiteral("/resources/forms"), QStringLiteral("/toolkit/periphery/forms")}) {
            const QDir dir(source + folder);
            // Forms are listed in name order, and each row is named after its file's base name.
            for (const QFileInfo &form : dir.entryInfoList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(form.completeBaseName())) << form.filePath();
                ++forms;
            }
        }
        // Needing more than 70 forms makes a wrong source path or an empty folder fail, instead of
        // passing with no rows.
        QVERIFY(forms > 70);
    }
    void sameWidgetTreeAsQUiLoader()
    {
        QFETCH(QString, path);
        const QString name = QFileInfo(path).completeBaseName();
        // The compiled set-up is looked up by the base name of the .ui file.
        QVERIFY2(WJFormLoader::formExists(name), qPrintable(name + " is not compiled into any library"));

        QWidget compiledHost;
        QWidget *compiled = WJFormLoader::loadForm(name, &compiledHost);
        QVERIFY(compiled);

        QWidget referenceHost;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        RegistryUiLoader loader;
        // The reference is parsed from the file at run time, under its own host.
        QWidget *reference = loader.load(&file, &referenceHost);
        QVERIFY2(reference, qPrintable(loader.errorString()));
        // The reference then goes through the same wake-up step, so both trees are compared after
        // awakeFromNib.
        WJFormLoader::awakeFromNib(reference);

        const QStringList made = dump(compiled);
        const QStringList expected = dump(reference);
        // The whole widget tree must match line for line before either view is shown.
        QVERIFY2(made == expected, qPrintable(differences(made, expected)));

        // Shown, the layouts place the widgets alike.
        compiledHost.resize(compiled->size());
        // Each host is given its form's size, so both layouts get the same space once shown.
        referenceHost.resize(reference->size());
        compiledHost.show();
        referenceHost.show();
        // The trees are dumped again so that the geometry the layouts give on showing is compared
        // as well.
        const QStringList madeShown = dump(compiled);
        const QStringList expectedShown = dump(reference);
        QVERIFY2(madeShown == expectedShown, qPrintable(differences(madeShown, expectedShown)));
    }
};

// QTEST_MAIN provides main(), creating the application object that widgets and QUiLoader need.
QTEST_MAIN(TstViewForms)
#include "tst_view_forms.moc"
