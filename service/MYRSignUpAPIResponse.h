#pragma once

#include "service/MYROptionalValueTraits.h"
#include "toolkit/WJObject.h"

#include <QStringList>

#include <optional>

// The reply of the sign-up call.
class MYRSignUpAPIResponse : public WJObject
{
    WJ_OBJECT(MYRSignUpAPIResponse, WJObject)
public:
    // The account was made.
    WJ_PROPERTY(bool, success, setSuccess)
    // Messages for the viewer (on failure, why).
    WJ_PROPERTY(std::optional<QStringList>, messages, setMessages)
};
