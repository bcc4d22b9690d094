#pragma once

#include <QWidget>

// A transparent overlay that swallows the taps meant for the view below it
// and reports each one, made from its form "WJBlockerView". Found again by its tag.
class WJBlockerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kTag = 4001;
    static constexpr const char *kTouchedNotification = "WJBlockerTouchedNotification";

    explicit WJBlockerView(QWidget *parent = nullptr);

    // Posts "WJBlockerTouchedNotification" (no sender) on the default centre.
    void blockerTouched();

    // Makes the blocker, lays it over the whole of `host`, tags it kTag, adds it
    // to `host` and returns it.
    static WJBlockerView *addForView(QWidget *host);
    // Removes the first direct child of `host` tagged kTag, if there is one.
    static void removeForView(QWidget *host);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
