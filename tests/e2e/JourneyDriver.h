#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Drives the application's window as a viewer would: clicks land on the
// window at a point (Qt finds the widget under it, as for a real pointer),
// keys go to the widget that has the focus, and what counts as "seen" is a
// widget or text actually visible in the window. Screenshots are the
// screen's own pixels of the window, written in step order with an
// index.html listing them.
class JourneyDriver
{
public:
    explicit JourneyDriver(QString shotsFolder);

    QString shotsFolder() const { return m_folder; }
    void setWindow(QWidget *window) { m_window = window; }
    // Called before each input reaches the window (a click, a drag, a key, a typed text).
    void setBeforeInput(std::function<void()> beforeInput) { m_beforeInput = std::move(beforeInput); }
    QWidget *window() const { return m_window; }

    // Runs the event loop until `condition` holds or `timeoutMs` pass.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 15000);

    // Whether `widget` is shown and at least partly inside the window.
    bool isSeen(const QWidget *widget) const;
    // The front-most visible label or button of the window whose text is
    // `text` (case ignored, surrounding spaces trimmed); nullptr when none.
    QWidget *seenText(const QString &text) const;
    // Every text visible in the window (labels, buttons, fields), for messages.
    QStringList seenTexts() const;

    // A click at the centre of `widget`, through the window. False (with a
    // warning naming what is on top) when another widget covers that point.
    bool click(QWidget *widget);
    // A click on the visible text `text`.
    bool clickText(const QString &text);
    // A press at `from`, a move in steps to `to` and a release there (points
    // in `widget`), through the window. False when `from` is not on screen.
    bool drag(QWidget *widget, QPoint from, QPoint to);
    // Clicks a field, then types `text` into the widget with the focus.
    bool typeInto(QWidget *field, const QString &text);
    // A key press on the widget with the focus.
    void pressKey(int key);

    // Saves the window's picture as the next step's screenshot and adds it to
    // the index. False when the picture could not be taken or written.
    bool screenshot(const QString &step);
    // Writes index.html: the screenshots in step order with their names and
    // what the viewer saw.
    bool writeIndex(qint64 wallTimeMs) const;

private:
    QPoint centreInWindow(const QWidget *widget) const;

    void beforeInput() const
    {
        if (m_beforeInput)
            m_beforeInput();
    }

    QString m_folder;
    QWidget *m_window = nullptr;
    std::function<void()> m_beforeInput;
    struct Shot
    {
        QString step;
        QString file;
    };
    QList<Shot> m_shots;
};
