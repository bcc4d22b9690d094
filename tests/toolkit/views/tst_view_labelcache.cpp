// The label text cache: a label painted from its cached picture looks as the
// label painting itself, and its text is painted into the picture once per
// content, however often the label is painted.
#include "toolkit/views/WJLabelTextCache.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// A parent painting a gradient under its label, so that the text is blended
// over more than one colour.
class Backdrop : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(245, 245, 245));
        gradient.setColorAt(1, QColor(20, 90, 160));
        painter.fillRect(rect(), gradient);
    }
};

struct Look
{
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool enabled = true;
    int margin = 0;
    QColor color = QColor(51, 51, 51);
    int pointSize = 11;
};

void apply(QLabel *label, const Look &look)
{
    QFont font = label->font();
    font.setPointSize(look.pointSize);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(look.alignment);
    label->setWordWrap(look.wordWrap);
    label->setEnabled(look.enabled);
    label->setMargin(look.margin);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look.color);
    label->setPalette(palette);
    label->setText(look.text);
    label->setGeometry(7, 5, 130, 42);
}

QImage shot(const Look &look, bool cached)
{
    Backdrop backdrop;
    backdrop.resize(150, 60);
    auto *label = new QLabel(&backdrop);
    apply(label, look);
    if (cached)
        WJLabelTextCache::attach(label);
    // Twice: the second paint comes from the picture made by the first.
    backdrop.grab();
    return backdrop.grab().toImage();
}

} // namespace

class TestLabelCache : public QObject
{
    Q_OBJECT

private slots:
    void looksAsTheLabel_data()
    {
        QTest::addColumn<int>("variant");
        QTest::newRow("two wrapped lines") << 0;
        QTest::newRow("clipped third line") << 1;
        QTest::newRow("one line, centred") << 2;
        QTest::newRow("right aligned, no wrap, margin") << 3;
        QTest::newRow("disabled") << 4;
        QTest::newRow("white on the gradient, large") << 5;
    }
    void looksAsTheLabel()
    {
        QFETCH(int, variant);
        Look look;
        look.text = QStringLiteral("Hatha Sunrise with a long title");
        switch (variant) {
        case 1:
            look.text = QStringLiteral("Vinyasa Flow for the Whole Body, Slow and Steady Breath Work Included");
            break;
        case 2:
            look.text = QStringLiteral("Yin");
            look.alignment = Qt::AlignCenter;
            break;
        case 3:
            look.alignment = Qt::AlignRight | Qt::AlignVCenter;
            look.wordWrap = false;
            look.margin = 4;
            break;
        case 4:
            look.enabled = false;
            break;
        case 5:
            look.color = Qt::white;
            look.pointSize = 16;
            break;
        default:
            break;
        }
        const QImage direct = shot(look, false);
        const QImage cached = shot(look, true);
        QCOMPARE(cached.size(), direct.size());
        QCOMPARE(cached, direct);
    }

    // Painted into the picture once per content: repaints reuse it, a change of
    // text, size, palette or state paints it anew.
    void textPaintedOncePerContent()
    {
        Backdrop backdrop;
        backdrop.resize(150, 60);
        auto *label = new QLabel(&backdrop);
        apply(label, Look{QStringLiteral("Hatha Sunrise")});
        WJLabelTextCache *cache = WJLabelTextCache::attach(label);
        QCOMPARE(WJLabelTextCache::attach(label), cache);
        for (int i = 0; i < 5; ++i)
            backdrop.grab();
        QCOMPARE(cache->renders(), 1);
        label->setText(QStringLiteral("Power Yoga"));
        backdrop.grab();
        backdrop.grab();
        QCOMPARE(cache->renders(), 2);
        label->resize(120, 30);
        backdrop.grab();
        QCOMPARE(cache->renders(), 3);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        backdrop.grab();
        QCOMPARE(cache->renders(), 4);
        label->setEnabled(false);
        backdrop.grab();
        QCOMPARE(cache->renders(), 5);
    }

    // Rich text, a pixmap and an empty text are painted by the label itself.
    void otherContentPaintsAsUsual()
    {
        Backdrop backdrop;
        backdrop.resize(150, 60);
        auto *label = new QLabel(&backdrop);
        label->setGeometry(7, 5, 130, 42);
        WJLabelTextCache *cache = WJLabelTextCache::attach(label);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<b>bold</b> text"));
        backdrop.grab();
        label->setTextFormat(Qt::PlainText);
        label->setText(QString());
        backdrop.grab();
        QPixmap picture(20, 20);
        picture.fill(Qt::red);
        label->setPixmap(picture);
        backdrop.grab();
        QCOMPARE(cache->renders(), 0);
    }
};

QTEST_MAIN(TestLabelCache)
#include "tst_view_labelcache.moc"
