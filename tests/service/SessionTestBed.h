#pragma once

#include "tests/support/ClientTestBed.h"

#include <QList>
#include <QString>

// What the session's and the viewer-data tests share: the client's test bed
// with the main queue on virtual time, a fresh stand-in with the endpoint list
// loaded, and the shell hooks of the session recording.
class SessionTestBed : public ClientTestBed
{
public:
    struct Alert
    {
        QString message;
        QString title;
    };

    SessionTestBed();

    // Call in init(): false (with a warning) when the service or the endpoint list did not come up.
    bool setUp();

    // What the session asked of the shell.
    QList<Alert> alerts;
    int serverTimeRequests = 0;
    int homeReturns = 0;
    double serverTimeDelta = 0;

    // The stand-in's test control: every token issued so far expires.
    bool expireAllTokens();
};
