/*
 * Holds the outcome of one request and finds a header's value by scanning the raw header block
 * line by line.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HttpRequest.h"

#include <cctype>

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request) {}

std::string HttpResponse::getResponseHeaderValue(const std::string& name) const
{
    std::string block(header_.begin(), header_.end());
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\n', start);
        if (end == std::string::npos) end = block.size();
        std::string line = block.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t colon = line.find(':');
        // The name must end exactly at the line's first colon: "Content-Type" has 12 characters,
        // so only a line with its colon at index 12 goes on to the comparison.
        if (colon == std::string::npos || colon != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < colon && same; ++i) {
            // The casts are needed because tolower is undefined for negative char values.
            same = std::tolower(static_cast<unsigned char>(line[i])) ==
                   std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (!same) continue;
        size_t value = colon + 1;
        while (value < line.size() && (line[value] == ' ' || line[value] == '\t')) ++value;
        return line.substr(value);
    }
    return "";
}

} // namespace engine
