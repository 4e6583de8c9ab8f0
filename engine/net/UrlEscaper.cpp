/*
 * Turns text into its percent-escaped form through one libcurl handle, copying each result into a
 * std::string.
 */
#include "engine/net/UrlEscaper.h"

#include <curl/curl.h>

namespace engine {

UrlEscaper::UrlEscaper() : curl_(curl_easy_init()) {}

UrlEscaper::~UrlEscaper()
{
    if (curl_) {
        curl_easy_cleanup(static_cast<CURL*>(curl_));
    }
}

std::string UrlEscaper::escape(const char* text) const
{
    if (!curl_ || !text || !*text) {
        return std::string();
    }
    char* escaped = curl_easy_escape(static_cast<CURL*>(curl_), text, 0);
    if (!escaped) {
        return std::string();
    }
    std::string result(escaped);
    // The buffer belongs to libcurl, so curl_free releases it once it is copied.
    curl_free(escaped);
    return result;
}

} // namespace engine
