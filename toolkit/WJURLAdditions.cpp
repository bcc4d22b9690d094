#include "toolkit/WJURLAdditions.h"

namespace WJURLAdditions {

bool isWebURL(const QUrl &url)
{
    // QUrl keeps the scheme in lower case.
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace WJURLAdditions
