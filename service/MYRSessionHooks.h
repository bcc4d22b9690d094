#pragma once

#include <QString>

#include <functional>

// How the service client learns about the viewer's session without depending
// on it: whether a viewer is signed in, and the sign-in token. The session
// installs both once; the same pair also reaches the HTTP loader (its Cookie
// header), so the two can never disagree. Default: signed out, no token.
class MYRSessionHooks
{
public:
    // Installs the hooks here and in WJURLLoader. Empty functions restore the defaults.
    static void setHooks(std::function<bool()> loggedIn, std::function<QString()> idToken);
    // Back to signed out.
    static void reset();

    static bool loggedIn();
    // A null QString when no hook is installed.
    static QString idToken();
};
