/*
 * Converts each input to local time before taking its calendar parts, so day starts, noon, hour
 * starts and month steps follow the local calendar, while adjustDate and the reference-date
 * conversions work in plain seconds. Month steps rebuild the date from year, month, day and hour
 * through fromComponents, which lets overflow carry. Both relative-time texts split the gap to now
 * with difference: the ago text prints the largest nonzero part, and the until text prints the
 * largest part of at least one.
 */
#include "toolkit/periphery/WJDateUtil.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QTimeZone>

namespace WJDateUtil {

namespace {

QDateTime local(const QDateTime &date)
{
    return date.toLocalTime();
}

QDateTime atTime(const QDateTime &date, const QTime &time)
{
    // The date is taken after converting to local time, and a QDateTime built from a date and a
    // time alone is local, so the result is that wall-clock time on the local day.
    return QDateTime(local(date).date(), time);
}

// Year, month and day as a lenient calendar reads them: month and day may run
// past their ranges and carry into the next month or year.
QDateTime fromComponents(int year, int month, int day, int hour)
{
    // Starting from 1 January and adding months, then days, makes out-of-range parts carry: year
    // 2023 with month 13 and day 1 gives 1 January 2024, and month 0 with day 1 gives 1 December
    // 2022.
    const QDate first = QDate(year, 1, 1).addMonths(month - 1).addDays(day - 1);
    return QDateTime(first, QTime(hour, 0, 0));
}

QDateTime addMonths(const QDateTime &date, int months)
{
    const QDateTime d = local(date);
    return fromComponents(d.date().year(), d.date().month() + months, d.date().day(), d.time().hour());
}

struct Difference
{
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
};

// Whole days (local calendar), then hours, minutes and seconds from `from` to
// `to`; every part negative when `to` is earlier.
Difference difference(const QDateTime &from, const QDateTime &to)
{
    // The backward case is computed forwards and negated, so the day loop and the integer
    // splitting below only ever see a non-negative span.
    if (to < from) {
        Difference back = difference(to, from);
        return {-back.days, -back.hours, -back.minutes, -back.seconds};
    }
    const QDateTime a = local(from);
    const QDateTime b = local(to);
    // daysTo counts calendar dates and overshoots when b's time of day is earlier than a's. From
    // 10:00 on the 1st to 09:00 on the 3rd, daysTo gives 2, but 10:00 on the 3rd is past b, so
    // days drops to 1 and the rest is 23 hours.
    qint64 days = a.date().daysTo(b.date());
    while (days > 0 && a.addDays(days) > b)
        --days;
    // The remainder is under a day, cut to whole seconds and then split: 5025 s gives 1 h, 23 min
    // and 45 s.
    const qint64 rest = a.addDays(days).msecsTo(b) / 1000;
    return {days, rest / 3600, (rest % 3600) / 60, rest % 60};
}

QString plural(qint64 n)
{
    // Only counts of 2 and above take the ending, so 1 and 0 read "1 day" and "0 sec".
    return n >= 2 ? QStringLiteral("s") : QString(QLatin1String(""));
}

QString filled(const char *format, qint64 n)
{
    // %1 takes the count and %2 takes the plural ending, filled in that order.
    return QString::fromLatin1(format).arg(n).arg(plural(n));
}

} // namespace

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

QDateTime setDateToDayNoon(const QDateTime &date)
{
    return atTime(date, QTime(12, 0, 0));
}

QDateTime setDateToDayStart(const QDateTime &date)
{
    return atTime(date, QTime(0, 0, 0));
}

QDateTime setDateToHourStart(const QDateTime &date)
{
    return atTime(date, QTime(local(date).time().hour(), 0, 0));
}

QDateTime setDateToDayEnd(const QDateTime &date)
{
    return atTime(date, QTime(23, 59, 59));
}

double setTimeIntervalSinceReferenceDateToDayStart(double seconds)
{
    // The seconds become a moment through milliseconds, which is moved to local midnight and
    // measured back from the reference date. A moment at 15:30 local time gives a value 55800
    // seconds lower.
    const QDateTime moment = referenceDate().addMSecs(qint64(seconds * 1000.0));
    return double(referenceDate().msecsTo(setDateToDayStart(moment))) / 1000.0;
}

QDateTime setNextMonth(const QDateTime &date)
{
    return addMonths(date, 1);
}

QDateTime setPreviousMonth(const QDateTime &date)
{
    return addMonths(date, -1);
}

QDateTime adjustDate(const QDateTime &date, int days)
{
    // Adds fixed 86400-second days, unlike the calendar arithmetic of the month steps, so across a
    // daylight-saving change the local clock reading shifts by the size of the change.
    return date.addSecs(qint64(days) * 86400);
}

QString getThreeLetterMonth(const QDateTime &date)
{
    return QLocale().toString(local(date), QStringLiteral("MMM"));
}

QString getOneLetterMonth(const QDateTime &date)
{
    return getThreeLetterMonth(date).left(1);
}

double secondsInDayFromReference(double seconds)
{
    // Only the local clock reading counts: 12:30:15 gives 45015, whatever the date.
    const QTime time = referenceDate().addMSecs(qint64(seconds * 1000.0)).toLocalTime().time();
    return double(time.hour() * 3600 + time.minute() * 60 + time.second());
}

QString createTimeAgoString(const QDateTime &date)
{
    if (!date.isValid())
        return QString(QLatin1String(""));
    // The first nonzero part picks the unit, so a gap of 1 day and 5 hours reads "1 day ago", and
    // a gap of under a second reaches the seconds branch.
    const Difference d = difference(date, orvio::Clock::now());
    if (d.days != 0)
        return filled("%1 day%2 ago", d.days);
    if (d.hours != 0)
        return filled("%1 hr%2 ago", d.hours);
    if (d.minutes != 0)
        return filled("%1 min%2 ago", d.minutes);
    return filled("%1 sec%2 ago", d.seconds);
}

QString createTimeUntilString(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const Difference d = difference(orvio::Clock::now(), date);
    // Each part must be at least 1 here, so a past date, whose parts are all zero or negative,
    // falls through to the null string.
    if (d.days >= 1)
        return filled("in %1 day%2", d.days);
    if (d.hours >= 1)
        return filled("in %1 hr%2", d.hours);
    if (d.minutes >= 1)
        return filled("in %1 minute%2", d.minutes);
    if (d.seconds >= 1)
        return filled("in %1 second%2", d.seconds);
    return QString();
}

} // namespace WJDateUtil
