#pragma once

#include <QPointF>

// Point and angle geometry in single precision. Angles are in radians unless
// the name says degrees.
namespace WJPointsUtil {

float distanceFromPoint(const QPointF &from, const QPointF &to);
float distanceBetweenPoint1(const QPointF &point1, const QPointF &point2);
// b - a.
QPointF subtractPoint(const QPointF &a, const QPointF &b);
// a + b.
QPointF addPoint(const QPointF &a, const QPointF &b);

// The angle of `point` seen from the origin, in [0, 2 pi): acos(x / length)
// (pi / 2 when x is 0), mirrored to 2 pi minus that angle when y < 0.
float angleInRadiansFromZero(const QPointF &point);
float angleInDegreesFromZero(const QPointF &point);
// atan((p2.y - p1.y) / (p1.x - p2.x)).
float angleInRadiansBetweenPoint1(const QPointF &point1, const QPointF &point2);
float angleInDegreesBetweenPoint1(const QPointF &point1, const QPointF &point2);

// `point` rotated about the origin by the angle.
QPointF movePointRadians(const QPointF &point, float radians);
QPointF movePointDegrees(const QPointF &point, float degrees);

// (p.x + distance x sin a, p.y + distance x cos a).
QPointF createPointRadians(float radians, float distance, const QPointF &fromPoint);
QPointF createPointDegrees(float degrees, float distance, const QPointF &fromPoint);

// angle - 90 when point.x <= relative.x, else angle + 90; then + 360 when below 0.
float normalizeAngleInDegrees(float angle, const QPointF &point, const QPointF &relativePoint);
// The same with pi / 2 and 2 pi.
float normalizeAngleInRadians(float angle, const QPointF &point, const QPointF &relativePoint);

} // namespace WJPointsUtil
