#pragma once

#include "service/MYROptionalValueTraits.h"
#include "toolkit/WJObject.h"

#include <QStringList>

#include <optional>

// The reply of the password-reset call.
class MYRResetPasswordResponse : public WJObject
{
    WJ_OBJECT(MYRResetPasswordResponse, WJObject)
public:
    // The reset e-mail was sent.
    WJ_PROPERTY(bool, success, setSuccess)
    // Messages for the viewer (on failure, why).
    WJ_PROPERTY(std::optional<QStringList>, messages, setMessages)
};
