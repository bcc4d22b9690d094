#pragma once

#include "toolkit/WJError.h"
#include "toolkit/WJResult.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MYRUserGuideDay;

// Completion shapes of the viewer's data calls beyond the shared ones of
// MYRAPICompletions.h. Each runs on the main thread, once per call.

// The viewer's days of one guide, whether the viewer has joined it, and the error.
using MYRUserGuideDaysCompletion = std::function<void(const QList<std::shared_ptr<MYRUserGuideDay>> &days,
                                                      bool optedIn, const WJError &error)>;

// The stream address of a title's media (a null QString on failure) and the error.
using MYRAPIMediaURLCompletion = std::function<void(const QString &mediaURL, const WJError &error)>;

// A reply passed on as the service sent it (the decoded JSON) and the error.
using MYRAPIReplyCompletion = std::function<void(const WJResult &reply, const WJError &error)>;
