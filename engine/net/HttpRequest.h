#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request: address, method, optional body and header lines, a tag, and the member function to call
// on a target when the answer (or the failure) is known. The request keeps its target alive; the client keeps
// the request alive from send() until the completion has run, so the sender may release it right after.
// Main thread only.
class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    // What the answer is for; each kind has its own size limit in the client.
    enum class Answer { Data, Picture };

    // Autoreleased; `new HttpRequest()` is fine too when the caller releases it itself.
    static HttpRequest* create();
    bool init() { return true; }

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Copies the bytes; a null pointer or size 0 clears the body.
    void setRequestData(const char* data, size_t size);
    const std::vector<char>& getRequestData() const { return data_; }

    // Whole header lines, e.g. "Content-Type: application/x-www-form-urlencoded".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setAnswerKind(Answer kind) { answer_ = kind; }
    Answer getAnswerKind() const { return answer_; }

    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // The target is retained by the request (and so lives until the completion has run); fn is called on
    // the main thread. A null target clears the callback.
    template <typename T>
    void setResponseCallback(Ref* target, void (T::*fn)(HttpClient*, HttpResponse*))
    {
        if (!target || !fn) {
            clearResponseCallback();
            return;
        }
        T* typed = static_cast<T*>(target);
        target_ = target;
        callback_ = [typed, fn](HttpClient* client, HttpResponse* response) { (typed->*fn)(client, response); };
    }
    void clearResponseCallback();
    Ref* getTarget() const { return target_.get(); }

    // Called by the client on the main thread.
    void invokeCallback(HttpClient* client, HttpResponse* response) const;

private:
    std::string url_;
    Type type_ = Type::GET;
    Answer answer_ = Answer::Data;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string tag_;
    RefPtr<Ref> target_;
    std::function<void(HttpClient*, HttpResponse*)> callback_;
};

} // namespace engine
