#pragma once

#include <QPointer>

class QWidget;

// Subviews and tags of any widget.
//
// A tag is a whole number that marks a view so that it can be found again by
// its parent (0 when none was set). It is the widget's dynamic property "tag":
// set it in code with setTag(), or in Designer as a dynamic property named
// "tag" of type int. Never declare a Q_PROPERTY named "tag" on our classes.
namespace WJView {

inline constexpr const char *kTagProperty = "tag";

int tag(const QWidget *view);
void setTag(QWidget *view, int tag);

// The view itself when it has the tag, else the first descendant with it
// (depth first, children in their stacking order); nullptr when none has it.
QWidget *viewWithTag(QWidget *view, int tag);

// Removes `view` from its parent and destroys it (deleteLater): views are
// owned by their parents. Hidden and detached at once; nothing for a view
// without a parent (a window). To keep a view, reparent it instead.
void removeFromSuperview(QWidget *view);

// Remove direct child widgets: all of them, those with the tag, or those
// whose tag differs from it.
void removeAllSubviews(QWidget *view);
void removeAllSubviewsWithTag(QWidget *view, int tag);
void removeAllSubviewsButViewsWithTag(QWidget *view, int tag);

// The kit's activity overlay on the view, and off it (WJActivityView).
void showActivity(QWidget *view);
void removeActivity(QWidget *view);

// Hides `view`, when it is visible, for as long as it lives, and shows it
// again when it ends. Each child shown into a visible window costs a round
// trip to the display server (Qt asks where the pointer is, for enter and
// leave events); a view filled with many children in one go is filled while
// hidden and shown once. For a fill with no event-loop turn inside; a view
// that holds the focus is left as it is.
class HiddenWhileFilled
{
public:
    explicit HiddenWhileFilled(QWidget *view);
    ~HiddenWhileFilled();
    HiddenWhileFilled(const HiddenWhileFilled &) = delete;
    HiddenWhileFilled &operator=(const HiddenWhileFilled &) = delete;

private:
    QPointer<QWidget> m_view; // null when it was not visible
};

} // namespace WJView
