#pragma once

#include <QString>

namespace orvio {

// An error reported by one of the outside-service clients: a domain naming
// the client, a code within it and a message for the log. Errors are values;
// nothing is thrown across a client's interface.
struct ClientError
{
    QString domain;
    int code = 0;
    QString message;
};

} // namespace orvio
