#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The device sheet of the Chromecast button: a title, the cancel button, one
// button per device and, while casting, a destructive last button. Buttons are
// numbered as the sheet lists them: 0 is the cancel button, then the device
// buttons from 1, then the destructive one. It never blocks: a choice is
// reported by `clicked` and the sheet closes itself.
//
// Device names come from the network and are shown as plain text: a "&" is
// shown as such (never a keyboard shortcut) and markup is never interpreted.
class MYRCastDeviceSheet : public QWidget
{
    Q_OBJECT

public:
    MYRCastDeviceSheet(const QString &title, const QString &cancelTitle, const QStringList &deviceTitles,
                       const QString &destructiveTitle, QWidget *parent);

    // The titles of the buttons, by their index, as the viewer reads them.
    QStringList buttonTitles() const;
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
    QList<QPushButton *> m_buttons;
    QStringList m_titles;
    int m_destructiveIndex = -1;
};
