#pragma once

#include <string>

namespace engine {

// Percent-escapes text for a URL or a form body, everything but letters, digits and "-._~" (RFC 3986's
// unreserved characters). Holds a libcurl handle, so a request's fields share one.
class UrlEscaper {
public:
    UrlEscaper();
    ~UrlEscaper();
    UrlEscaper(const UrlEscaper&) = delete;
    UrlEscaper& operator=(const UrlEscaper&) = delete;

    bool ok() const { return curl_ != nullptr; }
    // Empty for a null or empty text, and when escaping fails.
    std::string escape(const char* text) const;

private:
    void* curl_;
};

} // namespace engine
