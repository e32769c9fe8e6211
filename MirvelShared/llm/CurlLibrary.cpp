#include "llm/CurlLibrary.h"

#include "core/Error.h"

#include <dlfcn.h>

#include <string>

namespace mirvel {
namespace {

constexpr char libraryName[] = "libcurl.so.4";

template <typename Function>
void resolve(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(dlsym(library, name));
    if (entry == nullptr) throw PlatformError(std::string(libraryName) + " has no " + name + ".");
}

CurlLibrary load() {
    void* library = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw PlatformError(std::string("Could not load ") + libraryName + ": " + dlerror());
    CurlLibrary curl{};
    resolve(library, "curl_global_init", curl.global_init);
    resolve(library, "curl_easy_init", curl.easy_init);
    resolve(library, "curl_easy_cleanup", curl.easy_cleanup);
    resolve(library, "curl_easy_setopt", curl.easy_setopt);
    resolve(library, "curl_easy_getinfo", curl.easy_getinfo);
    resolve(library, "curl_easy_strerror", curl.easy_strerror);
    resolve(library, "curl_multi_init", curl.multi_init);
    resolve(library, "curl_multi_cleanup", curl.multi_cleanup);
    resolve(library, "curl_multi_add_handle", curl.multi_add_handle);
    resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle);
    resolve(library, "curl_multi_perform", curl.multi_perform);
    resolve(library, "curl_multi_poll", curl.multi_poll);
    resolve(library, "curl_multi_wakeup", curl.multi_wakeup);
    resolve(library, "curl_multi_info_read", curl.multi_info_read);
    resolve(library, "curl_multi_strerror", curl.multi_strerror);
    resolve(library, "curl_slist_append", curl.slist_append);
    resolve(library, "curl_slist_free_all", curl.slist_free_all);
    resolve(library, "curl_url", curl.url);
    resolve(library, "curl_url_cleanup", curl.url_cleanup);
    resolve(library, "curl_url_set", curl.url_set);
    resolve(library, "curl_url_get", curl.url_get);
    resolve(library, "curl_url_strerror", curl.url_strerror);
    resolve(library, "curl_free", curl.free);
    return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::shared() {
    static const CurlLibrary library = load();
    return library;
}

}  // namespace mirvel
