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
// its first transfer; the GUI thread never waits for it.
//
// WJCurl::api() opens the library on its first call (any thread; later
// callers wait for that load) and never closes it. libcurl is a dependency of
// the package like any linked library: when it cannot be opened, or lacks a
// function, the process ends with the loader's message, as the dynamic
// linker ends a process whose library is missing.
namespace WJCurl {

struct Api
{
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_version_info) version_info;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_setopt) multi_setopt;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_socket_action) multi_socket_action;
    decltype(&::curl_multi_assign) multi_assign;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_share_init) share_init;
    decltype(&::curl_share_cleanup) share_cleanup;
    decltype(&::curl_share_setopt) share_setopt;
};

// The library's functions, opened (and curl_global_init run) on the first call.
const Api &api();

// The file opened: the soname of the libcurl the client was built against.
const char *fileName();

} // namespace WJCurl
