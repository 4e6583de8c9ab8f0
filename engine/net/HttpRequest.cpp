/*
 * Stores a request's body bytes and its completion callback; an unset callback makes the
 * invocation do nothing, and clearing it also drops the reference that keeps its target alive.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create()
{
    return createAutoreleased<HttpRequest>();
}

void HttpRequest::setRequestData(const char* data, size_t size)
{
    if (!data || size == 0) {
        data_.clear();
        return;
    }
    data_.assign(data, data + size);
}

void HttpRequest::clearResponseCallback()
{
    callback_ = nullptr;
    target_.reset();
}

void HttpRequest::invokeCallback(HttpClient* client, HttpResponse* response) const
{
    if (callback_) callback_(client, response);
}

} // namespace engine
