/*
 * Plain free functions on QPointF that narrow every coordinate to float before computing. The
 * degree variants scale the radian ones by kDegreesPerRadian, and movePointRadians builds on the
 * distance and origin-angle functions.
 */
#include "toolkit/periphery/WJPointsUtil.h"

#include <cmath>

namespace WJPointsUtil {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kDegreesPerRadian = 180.0f / kPi;
} // namespace

float distanceFromPoint(const QPointF &from, const QPointF &to)
{
    const float dx = float(to.x()) - float(from.x());
    const float dy = float(to.y()) - float(from.y());
    return std::sqrt(dx * dx + dy * dy);
}

float distanceBetweenPoint1(const QPointF &point1, const QPointF &point2)
{
    return distanceFromPoint(point1, point2);
}

QPointF subtractPoint(const QPointF &a, const QPointF &b)
{
    // The order is reversed from the parameter names, so the result runs from a to b.
    return QPointF(float(b.x()) - float(a.x()), float(b.y()) - float(a.y()));
}

QPointF addPoint(const QPointF &a, const QPointF &b)
{
    return QPointF(float(a.x()) + float(b.x()), float(a.y()) + float(b.y()));
}

float angleInRadiansFromZero(const QPointF &point)
{
    const float x = float(point.x());
    const float y = float(point.y());
    // When x is 0, the default avoids a division by a zero length at the origin, so (0, 0) gives
    // pi / 2. For example, (0, -1) becomes 3 pi / 2 after the mirror below, and (1, -1) gives pi /
    // 4, then 7 pi / 4.
    float angle = kPi / 2;
    if (x != 0.0f)
        angle = std::acos(x / std::sqrt(x * x + y * y));
    if (y < 0.0f)
        angle = kTwoPi - angle;
    return angle;
}

float angleInDegreesFromZero(const QPointF &point)
{
    return angleInRadiansFromZero(point) * kDegreesPerRadian;
}

float angleInRadiansBetweenPoint1(const QPointF &point1, const QPointF &point2)
{
    // atan keeps the result within (-pi / 2, pi / 2). For example, p1 (0, 0) and p2 (1, 1) give
    // atan(1 / -1) = -pi / 4.
    return std::atan((float(point2.y()) - float(point1.y())) / (float(point1.x()) - float(point2.x())));
}

float angleInDegreesBetweenPoint1(const QPointF &point1, const QPointF &point2)
{
    return angleInRadiansBetweenPoint1(point1, point2) * kDegreesPerRadian;
}

QPointF movePointRadians(const QPointF &point, float radians)
{
    // Rebuilds the point from its length and its turned angle. For example, (1, 0) turned by pi /
    // 2 gives roughly (0, 1).
    const float length = distanceFromPoint(QPointF(), point);
    const float angle = angleInRadiansFromZero(point) + radians;
    return QPointF(length * std::cos(angle), length * std::sin(angle));
}

QPointF movePointDegrees(const QPointF &point, float degrees)
{
    return movePointRadians(point, degrees / kDegreesPerRadian);
}

QPointF createPointRadians(float radians, float distance, const QPointF &fromPoint)
{
    // Sine goes on x and cosine on y, so 0 radians points along +y. For example, 90 degrees and
    // distance 10 from (0, 0) give roughly (10, 0).
    return QPointF(float(fromPoint.x()) + distance * std::sin(radians),
                   float(fromPoint.y()) + distance * std::cos(radians));
}

QPointF createPointDegrees(float degrees, float distance, const QPointF &fromPoint)
{
    return createPointRadians(degrees / kDegreesPerRadian, distance, fromPoint);
}

float normalizeAngleInDegrees(float angle, const QPointF &point, const QPointF &relativePoint)
{
    // Example: angle 30 with the point left of or level with the relative point gives -60, which
    // the wrap turns into 300. Only one wrap is added, and nothing is taken off above 360.
    float result = point.x() <= relativePoint.x() ? angle - 90.0f : angle + 90.0f;
    if (result < 0.0f)
        result += 360.0f;
    return result;
}

float normalizeAngleInRadians(float angle, const QPointF &point, const QPointF &relativePoint)
{
    float result = point.x() <= relativePoint.x() ? angle - kPi / 2 : angle + kPi / 2;
    if (result < 0.0f)
        result += kTwoPi;
    return result;
}

} // namespace WJPointsUtil
