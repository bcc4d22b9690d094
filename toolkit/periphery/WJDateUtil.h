#pragma once

#include <QDateTime>
#include <QString>

// Date arithmetic in the local calendar and relative-time texts.
//
// "Seconds since the reference date" counts from 2001-01-01 00:00:00 UTC, the
// reference date of the phone platform, so stored values keep their meaning.
// "Now" is orvio::Clock::now().
namespace WJDateUtil {

// The reference date itself.
QDateTime referenceDate();

QDateTime setDateToDayNoon(const QDateTime &date);
QDateTime setDateToDayStart(const QDateTime &date);
QDateTime setDateToHourStart(const QDateTime &date);
QDateTime setDateToDayEnd(const QDateTime &date);
// The start of the local day holding `seconds`, in seconds since the reference date.
double setTimeIntervalSinceReferenceDateToDayStart(double seconds);
// Year, month, day and hour of `date` with the month one later / earlier
// (minutes and seconds 0). Month 13 or 0 carries into the next or previous
// year, and a day past the end of the month runs on into the next month
// (31 January gives 3 March in a common year).
QDateTime setNextMonth(const QDateTime &date);
QDateTime setPreviousMonth(const QDateTime &date);
// `date` plus days x 86400 seconds.
QDateTime adjustDate(const QDateTime &date, int days);
// The month as the pattern "MMM" of the default locale, and its first character.
QString getThreeLetterMonth(const QDateTime &date);
QString getOneLetterMonth(const QDateTime &date);
// Hour x 3600 + minute x 60 + second of the local time at `seconds` since the reference date.
double secondsInDayFromReference(double seconds);

// "3 hrs ago", "1 day ago", "0 sec ago"...; "" for a null date.
QString createTimeAgoString(const QDateTime &date);
// "in 2 days", "in 1 minute"...; a null QString when the date is now or past (or null).
QString createTimeUntilString(const QDateTime &date);

} // namespace WJDateUtil
