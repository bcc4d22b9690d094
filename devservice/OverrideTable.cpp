#include "devservice/OverrideTable.h"

namespace orvio::devservice {

void OverrideTable::add(RouteOverride routeOverride)
{
    std::lock_guard lock(mutex_);
    overrides_.push_back(std::move(routeOverride));
}

std::optional<RouteOverride> OverrideTable::take(std::string_view method, std::string_view path,
                                                 std::string_view decodedPath)
{
    return takeLocked(method, path, decodedPath, false);
}

std::optional<RouteOverride> OverrideTable::takeClosingBeforeBody(std::string_view method, std::string_view path,
                                                                  std::string_view decodedPath)
{
    return takeLocked(method, path, decodedPath, true);
}

std::optional<RouteOverride> OverrideTable::takeLocked(std::string_view method, std::string_view path,
                                                       std::string_view decodedPath, bool closingBeforeBodyOnly)
{
    std::lock_guard lock(mutex_);
    for (auto it = overrides_.begin(); it != overrides_.end(); ++it) {
        if (it->method != method || (it->path != path && it->path != decodedPath))
            continue;
        if (closingBeforeBodyOnly && !it->closeBeforeBody)
            return std::nullopt;
        RouteOverride found = *it;
        if (it->times > 0 && --it->times == 0)
            overrides_.erase(it);
        return found;
    }
    return std::nullopt;
}

void OverrideTable::clear()
{
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

} // namespace orvio::devservice
