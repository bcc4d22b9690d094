/*
 * Builds a non-null error and formats any error, null or not, for QDebug.
 */
#include "toolkit/WJError.h"

WJError::WJError(const QString &domain, int code, const QString &message)
    : m_null(false), m_domain(domain), m_code(code), m_message(message)
{
}

QDebug operator<<(QDebug debug, const WJError &error)
{
    // Restores the stream's spacing after nospace(), so later output keeps its usual spaces.
    QDebugStateSaver saver(debug);
    if (error.isNull())
        debug.nospace() << "WJError(null)";
    else
        debug.nospace() << "WJError(" << error.domain() << ", " << error.code() << ", " << error.message()
                        << ')';
    return debug;
}
