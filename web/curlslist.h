#pragma once

#include <curl/curl.h>

#include <memory>

// A libcurl string list (request headers, the cookie list) freed with its
// owner.
struct TCurlSlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using TCurlSlist = std::unique_ptr<curl_slist, TCurlSlistFree>;

// Appends one line; the list keeps its earlier lines when libcurl runs out of memory.
inline void AppendLine(TCurlSlist& list, const char* line)
{
    if (curl_slist* grown = curl_slist_append(list.get(), line)) {
        list.release();
        list.reset(grown);
    }
}
