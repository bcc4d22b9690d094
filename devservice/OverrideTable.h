#pragma once

#include "devservice/RouteOverride.h"

#include <list>
#include <mutex>
#include <optional>
#include <string_view>

namespace orvio::devservice {

// The overrides in force. When several match a request, the oldest one that is
// not used up serves it, so a test can queue "fail once, then answer".
class OverrideTable
{
public:
    void add(RouteOverride routeOverride);
    // The override for this request, counting one use of it; nothing when none matches.
    // `path` is the raw path, `decodedPath` the same with %XX decoded; either may match.
    std::optional<RouteOverride> take(std::string_view method, std::string_view path,
                                      std::string_view decodedPath);
    // take() when the override that would serve this request closes its
    // connection before the body; nothing (and nothing used) otherwise.
    std::optional<RouteOverride> takeClosingBeforeBody(std::string_view method, std::string_view path,
                                                       std::string_view decodedPath);
    void clear();

private:
    std::optional<RouteOverride> takeLocked(std::string_view method, std::string_view path,
                                            std::string_view decodedPath, bool closingBeforeBodyOnly);

    std::mutex mutex_;
    std::list<RouteOverride> overrides_;
};

} // namespace orvio::devservice
