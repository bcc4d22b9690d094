#include "ScreensTestBed.h"

#include "screens/MYRScreensViews.h"
#include "screens/browse/MYRHomeLayout.h"
#include "toolkit/views/WJAnimationTiming.h"

ScreensTestBed::~ScreensTestBed()
{
    tearDown();
}

bool ScreensTestBed::setUp()
{
    ClientTestBed::setUp();
    WJAnimationTiming::setDurationScale(0);
    registerScreensViews();
    navigator.calls.clear();
    MYRScreenNavigator::setShared(&navigator);
    window = std::make_unique<QWidget>();
    window->resize(1024, 768);
    window->show();
    return startServiceWithEndpointList();
}

void ScreensTestBed::tearDown()
{
    if (!isSetUp())
        return;
    window.reset();
    MYRScreenNavigator::setShared(nullptr);
    MYRHomeLayout::clearOverrides();
    ClientTestBed::tearDown();
}

bool ScreensTestBed::serve(const QString &path, const QByteArray &body, int times)
{
    DevServiceOverride answer = DevServiceOverride::answer(path, 200, body);
    answer.times = times;
    return service.overrideRoute(answer);
}

bool ScreensTestBed::fail(const QString &path, int status)
{
    return service.overrideRoute(path, status, "{\"error\":1}");
}

QStringList ScreensTestBed::targetsOf(const QString &path)
{
    QStringList targets;
    for (const DevServiceRequest &request : service.requestsTo(path))
        targets << request.target;
    return targets;
}
