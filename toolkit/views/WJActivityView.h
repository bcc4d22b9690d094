#pragma once

#include "toolkit/views/WJAwakeFromNib.h"

#include <QString>
#include <QWidget>

class QLabel;
class WJActivityIndicatorView;

// A busy overlay with an optional title, made from its form "WJActivityView"
// (outlets "label" and "activity"). It covers its host view and is found
// again by its tag.
class WJActivityView : public QWidget, public WJAwakeFromNib
{
    Q_OBJECT

public:
    static constexpr int kTag = 4000;

    explicit WJActivityView(QWidget *parent = nullptr);

    // Starts the indicator and empties the label.
    void awakeFromNib() override;

    // Makes the overlay, titles it (empty text for a null title), lays it over
    // the whole of `host`, tags it kTag, adds it to `host` and returns it.
    static WJActivityView *addForView(QWidget *host, const QString &title = QString());
    // Removes the first direct child of `host` tagged kTag, if there is one.
    static void removeForView(QWidget *host);

    QLabel *label() const { return m_label; }
    void setLabel(QLabel *label) { m_label = label; }
    WJActivityIndicatorView *activity() const { return m_activity; }
    void setActivity(WJActivityIndicatorView *activity) { m_activity = activity; }

private:
    QLabel *m_label = nullptr;
    WJActivityIndicatorView *m_activity = nullptr;
};
