#include "toolkit/WJCurl.h"

#include <QtGlobal>

#include <dlfcn.h>

namespace {

WJCurl::Api open()
{
    // Never closed: its connections, TLS state and globals live as long as the process.
    void *library = dlopen(WJCurl::fileName(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        qFatal("The HTTP library could not be loaded: %s", dlerror());
    const auto find = [library](const char *name) {
        void *function = dlsym(library, name);
        if (!function)
            qFatal("The HTTP library %s lacks %s", WJCurl::fileName(), name);
        return function;
    };
    WJCurl::Api api{};
#define ORVIO_CURL_FIND(field) api.field = reinterpret_cast<decltype(api.field)>(find("curl_" #field));
    ORVIO_CURL_FIND(global_init)
    ORVIO_CURL_FIND(version_info)
    ORVIO_CURL_FIND(easy_init)
    ORVIO_CURL_FIND(easy_cleanup)
    ORVIO_CURL_FIND(easy_setopt)
    ORVIO_CURL_FIND(easy_getinfo)
    ORVIO_CURL_FIND(easy_strerror)
    ORVIO_CURL_FIND(slist_append)
    ORVIO_CURL_FIND(slist_free_all)
    ORVIO_CURL_FIND(multi_init)
    ORVIO_CURL_FIND(multi_cleanup)
    ORVIO_CURL_FIND(multi_setopt)
    ORVIO_CURL_FIND(multi_add_handle)
    ORVIO_CURL_FIND(multi_remove_handle)
    ORVIO_CURL_FIND(multi_socket_action)
    ORVIO_CURL_FIND(multi_assign)
    ORVIO_CURL_FIND(multi_info_read)
    ORVIO_CURL_FIND(share_init)
    ORVIO_CURL_FIND(share_cleanup)
    ORVIO_CURL_FIND(share_setopt)
#undef ORVIO_CURL_FIND
    // Once per process, before any other call (libcurl's rule), here where
    // nothing else can call it yet.
    api.global_init(CURL_GLOBAL_DEFAULT);
    return api;
}

} // namespace

namespace WJCurl {

const char *fileName()
{
    return ORVIO_LIBCURL_SONAME;
}

const Api &api()
{
    // A function-local static: opened once, other threads wait for the first.
    static const Api functions = open();
    return functions;
}

} // namespace WJCurl
