/*
 * Keeps the overrides in force in one list guarded by one mutex. take and takeClosingBeforeBody
 * both go through takeLocked, which serves the first match in insertion order and counts one use
 * of it. An override with times at 0 or below is never used up.
 */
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

namespace {

// `pattern` is a path, or a path's beginning followed by "*" (every path that
// begins so: "/media/demo/900s/loop*" stands for every segment of that stream).
bool pathMatches(const std::string &pattern, std::string_view path)
{
    if (!pattern.empty() && pattern.back() == '*')
        return path.substr(0, pattern.size() - 1) == std::string_view(pattern).substr(0, pattern.size() - 1);
    return pattern == path;
}

} // namespace

std::optional<RouteOverride> OverrideTable::takeLocked(std::string_view method, std::string_view path,
                                                       std::string_view decodedPath, bool closingBeforeBodyOnly)
{
    // The lock covers the whole search and the count, so two requests cannot both take an
    // override's last use.
    std::lock_guard lock(mutex_);
    for (auto it = overrides_.begin(); it != overrides_.end(); ++it) {
        // The method must match exactly, including case; the path may match in its raw or its
        // decoded form.
        if (it->method != method || (!pathMatches(it->path, path) && !pathMatches(it->path, decodedPath)))
            continue;
        // Only the first match decides. If it does not close before the body, nothing is taken, so
        // the request stays for take() even if a later override would close.
        if (closingBeforeBodyOnly && !it->closeBeforeBody)
            return std::nullopt;
        RouteOverride found = *it;
        // The copy is made before erasing. An override with times 2 serves two requests and is
        // then removed.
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
