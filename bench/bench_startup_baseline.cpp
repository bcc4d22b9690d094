// The baseline of bench_startup.sh: a plain Qt Widgets program doing the
// visible work of the client's first screen, without libmpv (which the client
// loads only after its home is painted) and without the service: a 1024 x 768
// window with a header text in the bundled fonts and 30 cover tiles decoded
// from files on disk and smooth-scaled to the tile size, as any program would
// (the decoding spread over the global thread pool). It logs
// "baseline: first painted at <ms since 1970>" at the end of the first paint
// that shows every tile, as the client logs its home rows.
//
// Usage: bench_startup_baseline COVERS_DIR   (its *.png files, the first 30 by name)
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <cstdio>

namespace {

constexpr int kTiles = 30;
constexpr int kColumns = 10;
constexpr int kTileWidth = 92;
constexpr int kTileHeight = 131;
constexpr int kSpacing = 10;
constexpr int kHeaderHeight = 80;

class FirstScreen : public QWidget
{
public:
    explicit FirstScreen(int tiles) : m_tiles(tiles) {}

    void setTile(int index, const QImage &image)
    {
        m_pixmaps.resize(m_tiles);
        m_pixmaps[index] = QPixmap::fromImage(image);
        ++m_ready;
        update(tileRect(index));
    }

    static QRect tileRect(int index)
    {
        return QRect(kSpacing + (index % kColumns) * (kTileWidth + kSpacing),
                     kHeaderHeight + (index / kColumns) * (kTileHeight + kSpacing), kTileWidth, kTileHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(245, 245, 245));
        QFont header(QStringLiteral("Lato"));
        header.setWeight(QFont::Medium);
        header.setPointSize(24);
        painter.setFont(header);
        painter.setPen(QColor(51, 51, 51));
        painter.drawText(QRect(kSpacing, 0, width() - 2 * kSpacing, kHeaderHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("New and Noteworthy"));
        for (int i = 0; i < m_pixmaps.size(); ++i) {
            if (!m_pixmaps.at(i).isNull())
                painter.drawPixmap(tileRect(i), m_pixmaps.at(i));
        }
        if (m_logged || m_ready < m_tiles)
            return;
        m_logged = true;
        std::fprintf(stderr, "baseline: first painted at %lld ms\n", QDateTime::currentMSecsSinceEpoch());
    }

private:
    int m_tiles = 0;
    int m_ready = 0;
    QList<QPixmap> m_pixmaps;
    bool m_logged = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup_baseline COVERS_DIR\n");
        return 2;
    }
    // The client's bundled fonts (the same resource files).
    for (const char *file : {":/fonts/Lato-Regular.ttf", ":/fonts/Lato-Light.ttf", ":/fonts/Lato-Medium.ttf",
                             ":/fonts/Lato-Italic.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0) {
            std::fprintf(stderr, "baseline: the font %s is missing\n", file);
            return 1;
        }
    }
    QStringList files = QDir(QString::fromLocal8Bit(argv[1])).entryList({QStringLiteral("*.png")}, QDir::Files,
                                                                          QDir::Name);
    files = files.mid(0, kTiles);
    if (files.size() < kTiles) {
        std::fprintf(stderr, "baseline: %s holds fewer than %d covers\n", argv[1], kTiles);
        return 1;
    }
    FirstScreen window(kTiles);
    window.resize(1024, 768);
    window.show();
    const QSize tile = QSize(kTileWidth, kTileHeight) * window.devicePixelRatio();
    const QPointer<FirstScreen> shown(&window);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(files.at(i));
        QThreadPool::globalInstance()->start([path, tile, i, shown] {
            const QImage scaled = QImageReader(path).read().scaled(tile, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation);
            QMetaObject::invokeMethod(qApp, [shown, i, scaled] {
                if (shown)
                    shown->setTile(i, scaled);
            });
        });
    }
    return application.exec();
}
