#pragma once

namespace orvio {

// The crash reporter. Reports never carry the sign-in token or any key.
class CrashReporter
{
public:
    virtual ~CrashReporter() = default;

    // Starts reporting crashes of this process.
    virtual void start() = 0;
};

} // namespace orvio
