#include "shell/MYRBackKey.h"

#include <QList>

#include <utility>

namespace {

struct Registration
{
    QPointer<QAbstractButton> control;
    QPointer<QWidget> screen;
    bool whileControlHidden = false;
};

QList<Registration> &registrations()
{
    static QList<Registration> list;
    return list;
}

struct ScreenLookup
{
    std::function<QWidget *()> screen;
    QString controlName;
    bool whileControlHidden = false;
};

QList<ScreenLookup> &lookups()
{
    static QList<ScreenLookup> list;
    return list;
}

// Whether part of `widget` shows in `window`: visible, and its rect not
// entirely cut away by its ancestors' rects (a panel slid below the window,
// a page moved beside its parent).
bool showsIn(const QWidget *widget, const QWidget *window)
{
    if (!widget || !widget->isVisible() || widget->window() != window)
        return false;
    QRect visible = widget->rect();
    for (const QWidget *child = widget; child != window; child = child->parentWidget()) {
        visible.translate(child->pos());
        visible &= child->parentWidget()->rect();
        if (visible.isEmpty())
            return false;
    }
    return true;
}

// The ancestors of `widget` from the top down, itself last.
QList<const QWidget *> chain(const QWidget *widget)
{
    QList<const QWidget *> out;
    for (; widget; widget = widget->parentWidget())
        out.prepend(widget);
    return out;
}

// -1 when `a` is painted under `b`, 1 when over it, 0 when they are one.
// A widget is over its ancestors; siblings paint in the order of their parent's children.
int stacking(const QWidget *a, const QWidget *b)
{
    const QList<const QWidget *> up = chain(a);
    const QList<const QWidget *> other = chain(b);
    qsizetype common = 0;
    while (common < up.size() && common < other.size() && up[common] == other[common])
        ++common;
    if (common == up.size() && common == other.size())
        return 0;
    if (common == up.size())
        return -1; // a contains b
    if (common == other.size())
        return 1; // b contains a
    if (common == 0)
        return 0; // different trees
    const QObjectList &siblings = up[common - 1]->children();
    return siblings.indexOf(up[common]) < siblings.indexOf(other[common]) ? -1 : 1;
}

} // namespace

namespace MYRBackKey {

void registerControl(QAbstractButton *control, QWidget *screen)
{
    if (!control)
        return;
    QList<Registration> &list = registrations();
    list.removeIf([control](const Registration &entry) { return !entry.control || entry.control == control; });
    list.append({control, screen ? screen : control->parentWidget()});
}

void registerScreen(std::function<QWidget *()> screen, const QString &controlName, bool whileControlHidden)
{
    if (screen)
        lookups().append({std::move(screen), controlName, whileControlHidden});
}

QAbstractButton *frontMostControl(const QWidget *window)
{
    QList<Registration> candidates;
    registrations().removeIf([](const Registration &entry) { return !entry.control; });
    candidates = registrations();
    for (const ScreenLookup &lookup : std::as_const(lookups())) {
        QWidget *screen = lookup.screen();
        if (auto *control = screen ? screen->findChild<QAbstractButton *>(lookup.controlName) : nullptr)
            candidates.append({control, screen, lookup.whileControlHidden});
    }
    const Registration *front = nullptr;
    for (const Registration &entry : std::as_const(candidates)) {
        if (!entry.control->isEnabled() || !showsIn(entry.screen, window)
            || (!entry.whileControlHidden && !showsIn(entry.control, window)))
            continue;
        if (!front) {
            front = &entry;
            continue;
        }
        int order = stacking(entry.screen, front->screen);
        if (order == 0)
            order = stacking(entry.control, front->control);
        if (order > 0)
            front = &entry;
    }
    return front ? front->control.data() : nullptr;
}

bool escape(const QWidget *window)
{
    QAbstractButton *control = frontMostControl(window);
    if (!control)
        return false;
    control->click();
    return true;
}

} // namespace MYRBackKey
