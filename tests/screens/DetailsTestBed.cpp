/*
 * Layers the details screen's two seams over the screens bed and opens details screens the way the
 * controller does, from only a nid and a title. setUp installs the recording navigator and
 * playback as the shared instances, and tearDown clears them before the base tears down.
 */
#include "DetailsTestBed.h"

#include "screens/details/MYRDetailsView.h"
#include "service/MYRUserAccessor.h"
#include "toolkit/views/WJViewFactory.h"

bool DetailsTestBed::setUp()
{
    const bool up = ScreensTestBed::setUp();
    // Assigning a fresh navigator clears its recorded calls and its after-login nodes together.
    detailsNavigator = RecordingDetailsNavigator();
    playback.calls.clear();
    MYRDetailsNavigator::setShared(&detailsNavigator);
    MYRDetailsPlaybackHandler::setShared(&playback);
    return up;
}

void DetailsTestBed::tearDown()
{
    MYRDetailsNavigator::setShared(nullptr);
    MYRDetailsPlaybackHandler::setShared(nullptr);
    ScreensTestBed::tearDown();
}

bool DetailsTestBed::signIn()
{
    return signInDemoViewer();
}

MYRDetailsView *DetailsTestBed::openDetails(const QString &nid, const QString &title)
{
    auto *details = WJView::viewFactory<MYRDetailsView>();
    if (!details)
        return nullptr;
    auto node = std::make_shared<MYRNode>();
    node->setNid(nid);
    node->setTitle(title);
    details->setNode(node);
    details->setParent(window.get());
    details->show();
    // Returns nullptr when no layout name appears within waitFor's timeout.
    return waitForLayout(details) ? details : nullptr;
}

bool DetailsTestBed::waitForLayout(MYRDetailsView *details)
{
    return waitFor([details] { return !details->layoutName().isEmpty(); });
}
