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
    WJCurl::Api api;
#define ORVIO_CURL_FIND(name) api.name = reinterpret_cast<decltype(api.name)>(find("curl_" #name));
    ORVIO_CURL_FUNCTIONS(ORVIO_CURL_FIND)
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
