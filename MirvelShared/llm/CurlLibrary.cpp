/*
 * Looks up libcurl's functions by name in the shared library and hands out one table of pointers
 * for the whole process. Callers reach curl through that table, so the first use of shared() pays
 * for the loading.
 */
#include "llm/CurlLibrary.h"

#include "core/DynamicLibrary.h"

namespace mirvel {
namespace {

// Each name has to be paired with the field of the same function, and a new field in the struct
// needs its line here, or it stays null from the value initialisation. curl_global_init is only
// looked up, not called.
CurlLibrary load() {
    const DynamicLibrary library("libcurl.so.4");
    CurlLibrary curl{};
    library.resolve("curl_global_init", curl.global_init);
    library.resolve("curl_easy_init", curl.easy_init);
    library.resolve("curl_easy_cleanup", curl.easy_cleanup);
    library.resolve("curl_easy_setopt", curl.easy_setopt);
    library.resolve("curl_easy_getinfo", curl.easy_getinfo);
    library.resolve("curl_easy_strerror", curl.easy_strerror);
    library.resolve("curl_multi_init", curl.multi_init);
    library.resolve("curl_multi_cleanup", curl.multi_cleanup);
    library.resolve("curl_multi_add_handle", curl.multi_add_handle);
    library.resolve("curl_multi_remove_handle", curl.multi_remove_handle);
    library.resolve("curl_multi_perform", curl.multi_perform);
    library.resolve("curl_multi_poll", curl.multi_poll);
    library.resolve("curl_multi_wakeup", curl.multi_wakeup);
    library.resolve("curl_multi_info_read", curl.multi_info_read);
    library.resolve("curl_multi_strerror", curl.multi_strerror);
    library.resolve("curl_slist_append", curl.slist_append);
    library.resolve("curl_slist_free_all", curl.slist_free_all);
    library.resolve("curl_url", curl.url);
    library.resolve("curl_url_cleanup", curl.url_cleanup);
    library.resolve("curl_url_set", curl.url_set);
    library.resolve("curl_url_get", curl.url_get);
    library.resolve("curl_url_strerror", curl.url_strerror);
    library.resolve("curl_free", curl.free);
    return curl;
}

}  // namespace

const CurlLibrary& CurlLibrary::shared() {
    // Threads that arrive during the first call wait for it to finish. If load throws, the static
    // stays uninitialised and the next call tries again.
    static const CurlLibrary library = load();
    return library;
}

}  // namespace mirvel
