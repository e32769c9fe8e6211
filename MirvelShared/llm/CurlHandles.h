/*
 * Owning pointers for curl's handles, lists and strings, each released by the matching libcurl
 * function. The deleters reach those functions through CurlLibrary::shared(), since the library is
 * loaded at run time. A unique_ptr skips its deleter for null, so the result of a failed creation
 * call can be stored directly.
 */
#pragma once

#include "llm/CurlLibrary.h"

#include <memory>

namespace mirvel::curl {

struct EasyDeleter {
    void operator()(CURL* handle) const { CurlLibrary::shared().easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { CurlLibrary::shared().multi_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { CurlLibrary::shared().slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { CurlLibrary::shared().url_cleanup(url); }
};
// For strings that libcurl allocates, such as the one url_get hands back; they must be released
// with curl_free, not delete.
struct TextDeleter {
    void operator()(char* text) const { CurlLibrary::shared().free(text); }
};

using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using OwnedText = std::unique_ptr<char, TextDeleter>;

}  // namespace mirvel::curl
