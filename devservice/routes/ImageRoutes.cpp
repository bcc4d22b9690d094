#include "devservice/Router.h"
#include "devservice/ServiceContext.h"
#include "devservice/routes/Routes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QtEndian>

#include <httplib.h>

#include <algorithm>
#include <array>
#include <string>

namespace orvio::devservice {

namespace {

constexpr int kDefaultWidth = 8;
constexpr int kDefaultHeight = 6;
constexpr int kMaxSide = 2048;

quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

// A PNG of one colour (8-bit RGB), written by hand so the service needs no QtGui.
QByteArray solidPng(int width, int height, const QByteArray &rgb)
{
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append("\x08\x02\x00\x00\x00", 5); // depth 8, RGB, deflate, no filter, no interlace
    QByteArray row(1, '\0');                  // filter type 0 per row
    for (int x = 0; x < width; ++x)
        row += rgb;
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        pixels += row;
    const QByteArray zlibStream = qCompress(pixels).mid(4); // qCompress prefixes the length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlibStream)
        + chunk("IEND", QByteArray());
}

int side(const httplib::Request &request, const char *key, int fallback)
{
    if (!request.has_param(key))
        return fallback;
    try {
        return std::clamp(std::stoi(request.get_param_value(key)), 1, kMaxSide);
    } catch (...) {
        return fallback;
    }
}

} // namespace

// Test images: GET "/test-images/<name>.png[?w=W&h=H]" answers a PNG of W x H
// pixels (8 x 6 by default) in one colour taken from the name, so that two
// names give two images a test can tell apart. The name may hold any
// character, blanks (sent as %20) included.
void registerImageRoutes(Router &router, const ServiceContext &)
{
    router.add("GET", "/test-images/([^/]+)\\.png", [](const RouteRequest &request, httplib::Response &response) {
        const QByteArray digest =
            QCryptographicHash::hash(QByteArray::fromStdString(request.captures.at(1)), QCryptographicHash::Md5);
        const QByteArray png =
            solidPng(side(request.http, "w", kDefaultWidth), side(request.http, "h", kDefaultHeight), digest.left(3));
        response.set_content(png.toStdString(), "image/png");
    });
}

} // namespace orvio::devservice
