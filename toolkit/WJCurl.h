#pragma once

#include <curl/curl.h>

// libcurl, opened when the HTTP client first needs it instead of with the
// process.
//
// libcurl brings some thirty shared libraries (GnuTLS, Kerberos, LDAP, SSH,
// RTMP, IDN...) whose loading, relocation and constructors ran before main()
// on every start-up, on the GUI thread, before the window could be made. The
// client now calls libcurl through this table of its functions, filled from
// the library opened with dlopen: the trust store's preparation (a pool task
// of the launch) opens it, and the HTTP thread finds it there when it sets up
// its first transfer. While it loads, the C library's loader lock also holds
// back every thread being made and every other library being opened: the
// launch makes its threads before it starts the preparation, so that the GUI
// thread does not wait for the load.
//
// WJCurl::api() opens the library on its first call (any thread; later
// callers wait for that load) and never closes it. libcurl is a dependency of
// the package like any linked library: when it cannot be opened, or lacks a
// function, the process ends with the loader's message, as the dynamic
// linker ends a process whose library is missing.
namespace WJCurl {

// Every libcurl function the client calls. A function added to a call site
// must be added here (the call site names it as a member of Api).
#define ORVIO_CURL_FUNCTIONS(X)                                                                                       \
    X(global_init)                                                                                                    \
    X(version_info)                                                                                                   \
    X(easy_init)                                                                                                      \
    X(easy_cleanup)                                                                                                   \
    X(easy_setopt)                                                                                                    \
    X(easy_getinfo)                                                                                                   \
    X(easy_strerror)                                                                                                  \
    X(slist_append)                                                                                                   \
    X(slist_free_all)                                                                                                 \
    X(multi_init)                                                                                                     \
    X(multi_cleanup)                                                                                                  \
    X(multi_setopt)                                                                                                   \
    X(multi_add_handle)                                                                                               \
    X(multi_remove_handle)                                                                                            \
    X(multi_socket_action)                                                                                            \
    X(multi_assign)                                                                                                   \
    X(multi_info_read)                                                                                                \
    X(share_init)                                                                                                     \
    X(share_cleanup)                                                                                                  \
    X(share_setopt)

// The functions, each under its name without "curl_".
struct Api
{
#define ORVIO_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    ORVIO_CURL_FUNCTIONS(ORVIO_CURL_POINTER)
#undef ORVIO_CURL_POINTER
};

// The library's functions, opened (and curl_global_init run) on the first call.
const Api &api();

// The file opened: the soname of the libcurl the client was built against.
const char *fileName();

} // namespace WJCurl
