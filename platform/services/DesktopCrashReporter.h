#pragma once

#include "platform/services/CrashReporter.h"

namespace orvio {

// The desktop has no crash-report service: start() installs nothing and says
// so once in the log (the system's own core dumps stay as configured).
class DesktopCrashReporter : public CrashReporter
{
public:
    void start() override;
    bool isStarted() const { return m_started; }

private:
    bool m_started = false;
};

} // namespace orvio
