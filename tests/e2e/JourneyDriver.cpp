#include "tests/e2e/JourneyDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

QString shown(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *field = qobject_cast<const QLineEdit *>(widget))
        return field->text();
    return {};
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          widget->objectName());
}

} // namespace

JourneyDriver::JourneyDriver(QString shotsFolder) : m_folder(std::move(shotsFolder))
{
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
}

bool JourneyDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool JourneyDriver::isSeen(const QWidget *widget) const
{
    if (!widget || !m_window || !widget->isVisible() || widget->window() != m_window)
        return false;
    const QRect inWindow(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
    return !widget->visibleRegion().isEmpty() && inWindow.intersects(m_window->rect());
}

QPoint JourneyDriver::centreInWindow(const QWidget *widget) const
{
    return widget->mapTo(m_window, widget->rect().center());
}

QWidget *JourneyDriver::seenText(const QString &text) const
{
    if (!m_window)
        return nullptr;
    const QString wanted = text.trimmed();
    QWidget *found = nullptr;
    // findChildren lists in creation order: the last match seen is the front-most one.
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (shown(widget).trimmed().compare(wanted, Qt::CaseInsensitive) == 0 && isSeen(widget)
            && widget->visibleRegion().contains(widget->rect().center()))
            found = widget;
    }
    return found;
}

QStringList JourneyDriver::seenTexts() const
{
    QStringList texts;
    if (!m_window)
        return texts;
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        const QString text = shown(widget).simplified();
        if (!text.isEmpty() && isSeen(widget) && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

bool JourneyDriver::click(QWidget *widget)
{
    if (!isSeen(widget)) {
        qInfo().noquote() << "cannot click" << describe(widget) << ": not on screen";
        return false;
    }
    const QPoint point = centreInWindow(widget);
    QWidget *top = m_window->childAt(point);
    if (top != widget && !widget->isAncestorOf(top) && !(top && top->isAncestorOf(widget))) {
        // A clear button laid over a label is what the viewer taps: accept a
        // sibling on top, refuse anything else.
        if (!top || top->parentWidget() != widget->parentWidget()) {
            qInfo().noquote() << "cannot click" << describe(widget) << ": covered by" << describe(top);
            return false;
        }
    }
    QWindow *handle = m_window->windowHandle();
    beforeInput();
    QTest::mouseMove(handle, point);
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

bool JourneyDriver::clickText(const QString &text)
{
    QWidget *widget = seenText(text);
    if (!widget) {
        qInfo().noquote() << "no text" << text << "on screen; seen:" << seenTexts().join(QStringLiteral(" | "));
        return false;
    }
    return click(widget);
}

bool JourneyDriver::drag(QWidget *widget, QPoint from, QPoint to)
{
    if (!isSeen(widget) || !widget->visibleRegion().contains(from)) {
        qInfo().noquote() << "cannot drag" << describe(widget) << ": not on screen";
        return false;
    }
    QWindow *handle = m_window->windowHandle();
    const QPoint start = widget->mapTo(m_window, from);
    const QPoint end = widget->mapTo(m_window, to);
    beforeInput();
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(handle, start + (end - start) * i / kSteps, 16);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    return true;
}

bool JourneyDriver::typeInto(QWidget *field, const QString &text)
{
    if (!click(field) || !waitFor([field] { return field->hasFocus(); }, 2000)) {
        qInfo().noquote() << describe(field) << "did not take the focus";
        return false;
    }
    beforeInput();
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

void JourneyDriver::pressKey(int key)
{
    beforeInput();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
}

bool JourneyDriver::screenshot(const QString &step)
{
    if (!m_window)
        return false;
    // Let pending paints and image arrivals land first.
    QTest::qWait(300);
    QPixmap picture;
    if (QScreen *screen = m_window->screen())
        picture = screen->grabWindow(m_window->winId());
    if (picture.isNull())
        picture = m_window->grab();
    const QString file = QStringLiteral("%1-%2.png").arg(m_shots.size() + 1, 2, 10, QLatin1Char('0')).arg(step);
    if (picture.isNull() || !picture.save(QDir(m_folder).filePath(file)))
        return false;
    m_shots.append({step, file});
    return true;
}

bool JourneyDriver::writeIndex(qint64 wallTimeMs) const
{
    QFile index(QDir(m_folder).filePath(QStringLiteral("index.html")));
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString html = QStringLiteral("<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>The viewer's journey"
                                  "</title>\n<style>body{font-family:sans-serif;background:#eee}figure{display:"
                                  "inline-block;margin:12px;vertical-align:top}img{width:512px;border:1px solid #999}"
                                  "</style></head><body>\n<h1>The viewer's journey</h1>\n");
    html += QStringLiteral("<p>%1 steps in %2 s.</p>\n").arg(m_shots.size()).arg(wallTimeMs / 1000.0, 0, 'f', 1);
    for (int i = 0; i < m_shots.size(); ++i) {
        const QString step = m_shots.at(i).step.toHtmlEscaped();
        const QString file = m_shots.at(i).file.toHtmlEscaped();
        html += QStringLiteral("<figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\"></a><figcaption>%3. %2"
                               "</figcaption></figure>\n")
                    .arg(file, step)
                    .arg(i + 1);
    }
    html += QStringLiteral("</body></html>\n");
    return index.write(html.toUtf8()) > 0;
}
