/*
 * Draws placeholder artwork on demand. The route parses the kind, name and size from the path.
 * artwork hashes "kind/name" into colours and positions and renders a PNG with QImage, and the
 * shared Made cache keeps each picture per name and size. The cache lives in a shared_ptr captured
 * by the handler, so it lasts as long as the route. Its mutex is held only around lookups and
 * inserts, not while drawing.
 */
#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace orvio::devservice {

namespace {

// Upper bound for each side; the path allows four digits, up to 9999, which are clamped to this.
constexpr int kMaxSide = 4096;

// A picture of `width` x `height` for one catalogue entry: a vertical
// gradient in two colours taken from the entry, a lighter diagonal band and a
// disc, so every title, guide and term looks different and recognisable.
QByteArray artwork(const QByteArray &seed, int width, int height)
{
    // The MD5 digest serves only as fixed pseudo-random bytes, so the same seed always gives the
    // same picture; bytes 0 to 4 pick the colours and the disc centre.
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Md5);
    // Byte 0 spans the hue 0 to 359 (255 gives 359), saturation is 140 to 239, and the value is
    // fixed at 230; the bottom colour sits 40 to 159 degrees further round the wheel, more
    // saturated and darker.
    const QColor top = QColor::fromHsv(quint8(digest[0]) * 359 / 255, 140 + quint8(digest[1]) % 100, 230);
    const QColor bottom = QColor::fromHsv((top.hue() + 40 + quint8(digest[2]) % 120) % 360, 200, 90);
    // The disc centre falls between 25% and 74% of each side, and its radius is 22% of the shorter
    // side.
    const double discX = width * (0.25 + (quint8(digest[3]) % 50) / 100.0);
    const double discY = height * (0.25 + (quint8(digest[4]) % 50) / 100.0);
    const double radius = std::min(width, height) * 0.22;

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // t runs from 0 on the top row to 1 on the bottom row; a one-row image uses the top colour
        // and so avoids dividing by zero.
        const double t = height > 1 ? double(y) / (height - 1) : 0.0;
        for (int x = 0; x < width; ++x) {
            double r = top.red() + (bottom.red() - top.red()) * t;
            double g = top.green() + (bottom.green() - top.green()) * t;
            double b = top.blue() + (bottom.blue() - top.blue()) * t;
            // Stripes repeat every third of width plus height, and the first eighteenth of each
            // period is lightened: 300x300 has a period of 200 with bands 33 pixels wide. std::max
            // keeps the modulus non-zero for tiny images.
            const double diagonal = (x + y) % std::max(1, (width + height) / 3);
            double light = diagonal < (width + height) / 18 ? 0.25 : 0.0;
            // The disc overrides the stripe with a stronger blend.
            if (std::hypot(x - discX, y - discY) < radius)
                light = 0.45;
            // Blends each channel toward white by `light`: at 0.25 a channel of 100 becomes
            // 138.75.
            r += (255 - r) * light;
            g += (255 - g) * light;
            b += (255 - b) * light;
            line[x] = qRgb(int(r), int(g), int(b));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded as PNG in memory; these bytes are what the route serves and caches.
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// Artwork of the demo catalogue: GET "/images/<kind>/<name>/<w>x<h>.png"
// (kind: cover, carousel, term, guide, guideday, banner) answers a PNG made
// on first request and kept for the service's life.
void registerCoverArtRoutes(Router &router, const ServiceContext &)
{
    struct Made
    {
        QMutex lock;
        // Maps "kind/name WxH" to PNG bytes, shared by all requests under `lock`.
        QHash<QByteArray, QByteArray> pictures;
    };
    auto made = std::make_shared<Made>();
    router.add("GET", "/images/([a-z]+)/([^/]+)/([0-9]{1,4})x([0-9]{1,4})\\.png",
               [made](const RouteRequest &request, httplib::Response &response) {
                   // The pattern admits only 1 to 4 digits, so stoi always parses them; 0 becomes
                   // 1 and 5000 becomes 4096.
                   const int width = std::clamp(std::stoi(request.captures.at(3)), 1, kMaxSide);
                   const int height = std::clamp(std::stoi(request.captures.at(4)), 1, kMaxSide);
                   const QByteArray seed =
                       QByteArray::fromStdString(request.captures.at(1) + "/" + request.captures.at(2));
                   // The key holds the clamped size, so "0x10" and "1x10" share one entry.
                   const QByteArray key =
                       seed + ' ' + QByteArray::number(width) + 'x' + QByteArray::number(height);
                   QByteArray png;
                   {
                       QMutexLocker locker(&made->lock);
                       png = made->pictures.value(key);
                   }
                   // Drawing runs outside the lock, so two first requests for the same key may
                   // both draw, and the second insert replaces an identical picture.
                   if (png.isEmpty()) {
                       png = artwork(seed, width, height);
                       QMutexLocker locker(&made->lock);
                       made->pictures.insert(key, png);
                   }
                   response.set_content(png.toStdString(), "image/png");
               });
}

} // namespace orvio::devservice
