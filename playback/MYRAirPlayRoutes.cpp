/*
 * Holds the installed route source in a function-local static pointer and falls back to a built-in
 * source that reports no route and ignores change handlers.
 */
#include "playback/MYRAirPlayRoutes.h"

namespace {

class NoRoutes : public MYRAirPlayRoutes
{
public:
    bool isAvailable() const override { return false; }
    void setChangeHandler(std::function<void(bool)>) override {}
};

MYRAirPlayRoutes *&installed()
{
    static MYRAirPlayRoutes *routes = nullptr;
    return routes;
}

} // namespace

MYRAirPlayRoutes &MYRAirPlayRoutes::current()
{
    static NoRoutes none;
    // The pointer is read on every call, so install() takes effect at once; the installed object
    // must outlive its use.
    return installed() ? *installed() : none;
}

void MYRAirPlayRoutes::install(MYRAirPlayRoutes *routes)
{
    installed() = routes;
}
