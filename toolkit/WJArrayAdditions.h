#pragma once

#include <QList>

#include <algorithm>

// Reordering helpers for lists.
namespace WJArrayAdditions {

// A new list with the elements in reverse order.
template <class T>
QList<T> reversedArray(const QList<T> &array)
{
    return QList<T>(array.crbegin(), array.crend());
}

// Groups of `n` consecutive elements, the last possibly shorter. No groups for n < 1.
template <class T>
QList<QList<T>> segmentIntoSegments(const QList<T> &array, qsizetype n)
{
    QList<QList<T>> segments;
    if (n < 1)
        return segments;
    for (qsizetype i = 0; i < array.size(); i += n)
        segments.append(array.mid(i, n));
    return segments;
}

// Removes the element at `from` and inserts it at `to`, or at `to` - 1 when
// `to` is greater than `from` (so it lands before the element that was at `to`).
// Indexes out of range (from outside [0, size), to outside [0, size]) change nothing.
template <class T>
void moveObjectAtIndex(QList<T> &array, qsizetype from, qsizetype to)
{
    if (from < 0 || from >= array.size() || to < 0 || to > array.size())
        return;
    T element = array.takeAt(from);
    array.insert(to > from ? to - 1 : to, std::move(element));
}

// Reverses the list in place.
template <class T>
void reverse(QList<T> &array)
{
    std::reverse(array.begin(), array.end());
}

} // namespace WJArrayAdditions
