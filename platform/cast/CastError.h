#pragma once

#include <QMetaType>
#include <QString>

// Errors of the Cast sender: a code and a text for the log or an alert.
struct CastError
{
    enum Code {
        None = 0,
        Network = 1,          // the socket or its TLS session failed
        Timeout = 2,          // the receiver stopped answering
        Protocol = 3,         // a frame that could not be read
        LaunchFailed = 4,     // the receiver refused to launch the application
        MediaLoadFailed = 5,  // the receiver refused the media item
        Closed = 6,           // the receiver closed the connection
        ApplicationNotRunning = 21, // a join found no such session
    };

    int code = None;
    QString message;

    bool isNull() const { return code == None; }
    QString localizedDescription() const { return message; }
};
Q_DECLARE_METATYPE(CastError)
