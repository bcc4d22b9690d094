/*
 * Drives the application's window as a viewer would: it finds widgets by the text they show and
 * acts only on widgets that are on screen and not covered. Before each click it waits for the
 * target to stop moving, and before each picture it waits for animations to end. Pictures are
 * saved in order into m_folder and listed in m_shots, and the newest one is kept in m_lastPicture.
 * The audits read that picture and add their finding counts to the last shot. Cropped images and a
 * findings list go into the same folder, and writeIndex turns m_shots into an HTML page at the end
 * of a run.
 */
#include "tests/e2e/JourneyDriver.h"

#include "tests/support/LayoutAudit.h"
#include "tests/support/OverlayAudit.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QWindow>

namespace {

// Only labels, buttons and line edits give text, so any other widget never matches a text search.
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

} // namespace

// Gives the class name and the object name for log lines, e.g. when reporting what covers a
// widget. A null widget reads "nothing".
QString JourneyDriver::describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                          widget->objectName());
}

// Emptying the folder first keeps pictures from an earlier run out of this run's numbered sequence
// and index.
JourneyDriver::JourneyDriver(QString shotsFolder) : m_folder(std::move(shotsFolder))
{
    QDir(m_folder).removeRecursively();
    QDir().mkpath(m_folder);
}

// Polls every 20 ms while still processing events, so the application keeps running. The condition
// is checked before the deadline, so a timeout of 0 still checks it once.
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

// A widget counts as seen only if it is visible, belongs to m_window, has some unobscured region,
// and its rectangle in window coordinates overlaps the window, which rules out widgets laid out or
// scrolled outside it.
bool JourneyDriver::isSeen(const QWidget *widget) const
{
    if (!widget || !m_window || !widget->isVisible() || widget->window() != m_window)
        return false;
    const QRect inWindow(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
    return !widget->visibleRegion().isEmpty() && inWindow.intersects(m_window->rect());
}

QWidget *JourneyDriver::seenText(const QString &text) const
{
    if (!m_window)
        return nullptr;
    const QString wanted = text.trimmed();
    QWidget *found = nullptr;
    // findChildren lists in creation order: the last match seen is the front-most one.
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        // Requiring the centre to be unobscured matches where click() will press.
        if (shown(widget).trimmed().compare(wanted, Qt::CaseInsensitive) == 0 && isSeen(widget)
            && widget->visibleRegion().contains(widget->rect().center()))
            found = widget;
    }
    return found;
}

// Unlike seenText, this checks only isVisible, so the list also holds matching widgets that are
// covered or outside the window.
QList<QWidget *> JourneyDriver::shownTexts(const QString &text) const
{
    QList<QWidget *> found;
    if (!m_window)
        return found;
    const QString wanted = text.trimmed();
    for (QWidget *widget : m_window->findChildren<QWidget *>()) {
        if (widget->isVisible() && shown(widget).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            found.append(widget);
    }
    return found;
}

// Texts are simplified and kept once each, in creation order. clickText logs this list when a text
// can't be found.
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
    // A null widget gets QPoint(), but the other overload rejects it in isSeen before the point is
    // used.
    return click(widget, widget ? widget->rect().center() : QPoint());
}

// Refuses widgets that are not seen. It then waits for the target to stop moving, and clicks at
// its current place if it never does. The widget found at the point must be the target, one of its
// children, one of its parents, or a sibling. The mouse moves there before the click so hover
// state is set as it would be for a viewer.
bool JourneyDriver::click(QWidget *widget, QPoint at)
{
    if (!isSeen(widget)) {
        qInfo().noquote() << "cannot click" << describe(widget) << ": not on screen";
        return false;
    }
    if (!waitUntilStill(widget))
        qInfo().noquote() << describe(widget) << "still moves after 2 s; clicked where it is now";
    const QPoint point = widget->mapTo(m_window, at);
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
    QWidget *widget = scrollToText(text);
    if (!widget) {
        qInfo().noquote() << "no text" << text << "on screen; seen:" << seenTexts().join(QStringLiteral(" | "));
        return false;
    }
    return click(widget);
}

bool JourneyDriver::drag(QWidget *widget, QPoint from, QPoint to)
{
    // Only the start point must be on screen; the end point may lie outside the widget.
    if (!isSeen(widget) || !widget->visibleRegion().contains(from)) {
        qInfo().noquote() << "cannot drag" << describe(widget) << ": not on screen";
        return false;
    }
    pointerDrag(widget->mapTo(m_window, from), widget->mapTo(m_window, to));
    return true;
}

// Presses, then moves in 10 equal steps 16 ms apart, then releases. Worked: from (0,0) to
// (100,50), step 3 is at (0,0) + (100,50) * 3 / 10 = (30,15).
void JourneyDriver::pointerDrag(QPoint start, QPoint end)
{
    QWindow *handle = m_window->windowHandle();
    beforeInput();
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(handle, start + (end - start) * i / kSteps, 16);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
}

// Copies the slider's range, position, steps and orientation into a style option, so that a QStyle
// can work out where this slider's parts are drawn.
QStyleOptionSlider JourneyDriver::sliderOption(const QAbstractSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return option;
}

bool JourneyDriver::typeInto(QWidget *field, const QString &text)
{
    // Focus may take a while to land after the click, so this waits up to 2 s for it.
    if (!click(field) || !waitFor([field] { return field->hasFocus(); }, 2000)) {
        qInfo().noquote() << describe(field) << "did not take the focus";
        return false;
    }
    beforeInput();
    // The keys go to whichever widget has the focus, which may be a child of field rather than
    // field itself.
    QTest::keyClicks(QApplication::focusWidget(), text);
    return true;
}

void JourneyDriver::pressKey(int key)
{
    beforeInput();
    // The key goes to the current focus widget, whatever it is; nothing here checks which one that
    // is.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
}

namespace {

// Counts the repaints of a window: each update request it takes is a frame painted.
class FrameCounter : public QObject
{
public:
    // Counts the update requests seen since the filter was installed.
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        // Returning false lets every event reach the window unchanged.
        return false;
    }
};

} // namespace

// The widget is still once its place and size in the window stay the same for two frames in a row,
// with up to 2 s allowed. Worked: rectangles A, B, B, B give still counts 0, 0, 1, 2, and the wait
// ends true. The counter is removed from the window before returning, because it is a local
// object.
bool JourneyDriver::waitUntilStill(const QWidget *widget) const
{
    FrameCounter counter;
    m_window->installEventFilter(&counter);
    const auto place = [&] { return QRect(widget->mapTo(m_window, QPoint(0, 0)), widget->size()); };
    const QDeadlineTimer deadline(2000);
    QRect last = place();
    int stillFrames = 0;
    while (stillFrames < 2 && !deadline.hasExpired()) {
        // One frame: the window repainted, or nothing to repaint for 50 ms.
        const int before = counter.frames;
        const QDeadlineTimer frame(50);
        while (counter.frames == before && !frame.hasExpired())
            QTest::qWait(5);
        const QRect now = place();
        stillFrames = now == last ? stillFrames + 1 : 0;
        last = now;
    }
    m_window->removeEventFilter(&counter);
    return stillFrames >= 2;
}

void JourneyDriver::waitForAnimations() const
{
    // Only running animations of finite length count. An endlessly looping one has a total
    // duration of -1, so it is ignored and can't hold up every picture.
    const auto running = [this] {
        const QList<QAbstractAnimation *> animations = m_window->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *animation) {
            return animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0;
        });
    };
    if (!running())
        return;
    if (!waitFor([&] { return !running(); }, 3000))
        qInfo("an animation still runs after 3 s");
    // Let the last frame be painted.
    QTest::qWait(100);
}

// m_lastPicture is cleared first, so a failed picture never leaves an older one to be audited. The
// file number is the count of shots so far plus one, padded to two digits: a third shot named
// "login" is saved as "03-login.png". On failure nothing is added to m_shots.
bool JourneyDriver::screenshot(const QString &step)
{
    m_lastPicture = QImage();
    if (!m_window)
        return false;
    // Let pending paints and image arrivals land first.
    QTest::qWait(300);
    waitForAnimations();
    // The X server's pixels of the window, one per window point, as the audit measures.
    const QImage picture = LayoutAudit::picture(m_window);
    const QString file = QStringLiteral("%1-%2.png").arg(m_shots.size() + 1, 2, 10, QLatin1Char('0')).arg(step);
    if (picture.isNull() || !picture.save(QDir(m_folder).filePath(file)))
        return false;
    m_shots.append({step, file});
    m_lastPicture = picture;
    return true;
}

// Needs a successful screenshot() first. The count of findings is stored on the last shot, and the
// crops are named after its file without the extension, e.g. "03-login".
QString JourneyDriver::auditScreenshot()
{
    if (m_lastPicture.isNull() || m_shots.isEmpty())
        return QStringLiteral("no screenshot to audit");
    QElapsedTimer auditTime;
    auditTime.start();
    const QList<LayoutFinding> findings = LayoutAudit(m_window).run(m_lastPicture);
    qInfo().noquote() << "layout audit of" << m_shots.last().file << ":" << findings.size() << "findings in"
                      << auditTime.elapsed() << "ms";
    Shot &shot = m_shots.last();
    shot.findings = findings.size();
    return report(findings, m_lastPicture, QFileInfo(shot.file).completeBaseName());
}

// Waits as screenshot() does, but saves and records nothing. It gives pictures for auditDimmed and
// auditRestored to compare.
QImage JourneyDriver::settledPicture()
{
    if (!m_window)
        return {};
    QTest::qWait(300);
    waitForAnimations();
    return LayoutAudit::picture(m_window);
}

QString JourneyDriver::auditDimmed(const QImage &picture, QWidget *veil, const QList<const QWidget *> &overlays,
                                   const QString &what)
{
    if (picture.isNull() || !veil)
        return QStringLiteral("%1: no picture or no veil to check").arg(what);
    const QList<LayoutFinding> findings = OverlayAudit::dimmed(m_window, picture, veil, overlays);
    qInfo().noquote() << "dimmed around" << what << ":" << findings.size() << "findings";
    // The count is added to the last shot only when this is the same picture as that shot and the
    // shot's count is not negative. The base name uses the current count, not count plus one, so
    // the crops sort beside that shot, e.g. "03-menu".
    if (!m_shots.isEmpty() && m_shots.last().findings >= 0 && picture == m_lastPicture)
        m_shots.last().findings += findings.size();
    return report(findings, picture, QStringLiteral("%1-%2").arg(m_shots.size(), 2, 10, QLatin1Char('0')).arg(what));
}

QString JourneyDriver::auditRestored(const QImage &before, const QImage &after,
                                     const QList<const QWidget *> &changedOnPurpose, const QString &what)
{
    if (before.isNull() || after.isNull())
        return QStringLiteral("%1: no picture to compare").arg(what);
    const QList<LayoutFinding> findings = OverlayAudit::restored(m_window, before, after, changedOnPurpose);
    qInfo().noquote() << "restored after" << what << ":" << findings.size() << "findings";
    if (!m_shots.isEmpty() && m_shots.last().findings >= 0 && after == m_lastPicture)
        m_shots.last().findings += findings.size();
    // The before picture is passed on, so each crop shows the earlier state beside the later one.
    return report(findings, after, QStringLiteral("%1-%2").arg(m_shots.size(), 2, 10, QLatin1Char('0')).arg(what),
                  before);
}

// An empty result means no findings. Each finding is cropped to its shown area, and its rectangle,
// plus the other one of an overlap, is outlined in red. Setting ORVIO_AUDIT=report only logs the
// findings and returns empty, so they don't fail the caller.
QString JourneyDriver::report(const QList<LayoutFinding> &findings, const QImage &picture, const QString &base,
                              const QImage &before)
{
    if (findings.isEmpty())
        return {};
    QStringList lines;
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const LayoutFinding &finding = findings.at(i);
        // The finding's surroundings, its widget outlined in red (and the
        // other one of an overlap); the picture before beside it.
        const auto outlined = [&](const QImage &from) {
            QImage crop = from.copy(finding.shown);
            QPainter painter(&crop);
            painter.setPen(QPen(Qt::red, 1));
            // Worked: a shown area at (100,50) and a rect at (110,55) sized 10x5 translate to
            // (10,5). The -1 adjustment makes it 9x4, because a 1-pixel pen drawRect covers width
            // plus one, so the outline spans exactly the 10x5 pixels.
            painter.drawRect(finding.rect.translated(-finding.shown.topLeft()).adjusted(0, 0, -1, -1));
            if (!finding.other.isNull())
                painter.drawRect(finding.other.translated(-finding.shown.topLeft()).adjusted(0, 0, -1, -1));
            return crop;
        };
        QImage crop = outlined(picture);
        if (!before.isNull()) {
            // The before picture goes on the left and the after picture on the right. A 4-pixel
            // gap between them keeps the red fill, so the pair reads as two images.
            QImage both(crop.width() * 2 + 4, crop.height(), QImage::Format_RGB32);
            both.fill(Qt::red);
            QPainter painter(&both);
            painter.drawImage(0, 0, outlined(before));
            painter.drawImage(crop.width() + 4, 0, crop);
            painter.end();
            crop = both;
        }
        const QString cropFile = QStringLiteral("%1-audit-%2.png").arg(base).arg(i + 1);
        crop.save(QDir(m_folder).filePath(cropFile));
        lines.append(LayoutAudit::describe(finding) + QStringLiteral(" (%1)").arg(cropFile));
    }
    const QString message = QStringLiteral("%1 layout finding(s) in %2:\n  %3")
                                .arg(findings.size())
                                .arg(base, lines.join(QStringLiteral("\n  ")));
    QFile list(QDir(m_folder).filePath(QStringLiteral("audit-findings.txt")));
    // Every report in this run adds to the same file; the constructor's wipe is what starts it
    // empty.
    if (list.open(QIODevice::WriteOnly | QIODevice::Append))
        list.write((message + QLatin1Char('\n')).toUtf8());
    if (qEnvironmentVariable("ORVIO_AUDIT") == QLatin1String("report")) {
        qInfo().noquote() << message;
        return {};
    }
    return message;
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
    // Wall time is shown in seconds with one decimal: 12345 ms prints as "12.3".
    html += QStringLiteral("<p>%1 steps in %2 s.</p>\n").arg(m_shots.size()).arg(wallTimeMs / 1000.0, 0, 'f', 1);
    for (int i = 0; i < m_shots.size(); ++i) {
        const QString step = m_shots.at(i).step.toHtmlEscaped();
        const QString file = m_shots.at(i).file.toHtmlEscaped();
        const qsizetype findings = m_shots.at(i).findings;
        // Counts show only when above zero, so shots that were not audited and shots with no
        // findings look alike.
        const QString audit = findings > 0 ? QStringLiteral(" (%1 layout findings)").arg(findings) : QString();
        html += QStringLiteral("<figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\"></a><figcaption>%3. %2%4"
                               "</figcaption></figure>\n")
                    .arg(file, step)
                    .arg(i + 1)
                    .arg(audit);
    }
    html += QStringLiteral("</body></html>\n");
    // Returns false when the file can't be opened or when nothing gets written.
    return index.write(html.toUtf8()) > 0;
}
