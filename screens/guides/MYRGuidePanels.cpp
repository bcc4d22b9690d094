/*
 * Keeps one welcome panel and one about panel, each in a function-local static QPointer. panel()
 * makes a panel from its form on the first request, or again after the previous one was destroyed,
 * and the display functions show it. The accessors only read the slots.
 */
#include "screens/guides/MYRGuidePanels.h"

#include "screens/guides/MYRGuideWelcomeView.h"
#include "screens/guides/MYRGuidesAboutView.h"
#include "toolkit/views/WJViewFactory.h"

#include <QCoreApplication>
#include <QPointer>

namespace MYRGuidePanels {

namespace {

template <typename Panel> Panel *panel(QPointer<Panel> &slot)
{
    if (!slot) {
        // If the factory returns null the slot stays empty, and the next request tries again.
        slot = WJView::viewFactory<Panel>();
        if (slot) {
            slot->move(0, 0);
            // Out of the view tree between showings, so nobody else deletes it.
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, slot.data(), &QObject::deleteLater);
        }
    }
    return slot;
}

QPointer<MYRGuideWelcomeView> &welcomeSlot()
{
    static QPointer<MYRGuideWelcomeView> view;
    return view;
}

QPointer<MYRGuidesAboutView> &aboutSlot()
{
    static QPointer<MYRGuidesAboutView> view;
    return view;
}

} // namespace

void displayGuideWelcome()
{
    if (MYRGuideWelcomeView *view = panel(welcomeSlot()))
        view->show();
}

void displayGuideAbout()
{
    if (MYRGuidesAboutView *view = panel(aboutSlot()))
        view->show();
}

MYRGuideWelcomeView *guideWelcomeView()
{
    // Reading never creates a panel, so this is null until the first display call.
    return welcomeSlot();
}

MYRGuidesAboutView *guidesAboutView()
{
    return aboutSlot();
}

} // namespace MYRGuidePanels
