#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

// The device sheet of the Chromecast button: a title, the cancel button, one
// button per device and, while casting, a destructive last button. Buttons are
// numbered as the sheet lists them: 0 is the cancel button, then the device
// buttons from 1, then the destructive one. It never blocks: a choice is
// reported by `clicked` and the sheet closes itself.
//
// Device names come from the network (discovery) and are untrusted text,
// shown as plain text: a "&" is shown as such (never a keyboard shortcut),
// markup is never interpreted, control characters become spaces, bidi
// embedding, override and isolate controls are dropped and each name is
// isolated (U+2068 ... U+2069), so no name runs the rest of its line
// backwards. The sheet is at most kMaxWidth wide (and never wider than its
// host); a longer name is elided in its middle. It is never taller than its
// host: the device buttons scroll, while the title, the destructive button
// and the cancel button stay in sight.
class MYRCastDeviceSheet : public QWidget
{
    Q_OBJECT

public:
    MYRCastDeviceSheet(const QString &title, const QString &cancelTitle, const QStringList &deviceTitles,
                       const QString &destructiveTitle, QWidget *parent);

    static constexpr int kMinWidth = 240;
    static constexpr int kMaxWidth = 360;

    // The titles of the buttons, by their index, as they were given.
    QStringList buttonTitles() const;
    // A device name as a button shows it (before eliding): controls
    // removed, isolated from what surrounds it.
    static QString displayedName(const QString &name);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    int cancelButtonIndex() const { return 0; }
    QPushButton *buttonAtIndex(int index) const;

    // Shows the sheet over `anchor` (a rectangle in the parent's coordinates).
    void showFrom(const QRect &anchor);
    // Reports `index` as chosen and closes the sheet.
    void clickButtonAtIndex(int index);

signals:
    void clicked(int index);

private:
    bool isDeviceButton(int index) const;
    // The names fitted to the buttons' width.
    void fitDeviceNames();

    // The device buttons, in a list that scrolls when the host is too short for them.
    QScrollArea *m_deviceList = nullptr;
    QList<QPushButton *> m_buttons;
    QStringList m_titles;
    int m_destructiveIndex = -1;
};
