#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace Tessaly {

// The outcome of one platform service request, posted with the service's notification. It retains its data
// while it lives; observers that keep the data take their own reference.
class FVCSResponse : public engine::Ref {
public:
    enum eErrorCode {
        ErrorNone = 0,          // HTTP 200 and, where the service reports one, "status" 0
        ErrorNoResponse = 1,    // no HTTP answer at all
        ErrorRequestFailed = 2, // another HTTP status, or the request could not be prepared
        ErrorStatus = 3,        // HTTP 200 with a non-zero "status"
    };

    static constexpr int kMessageSize = 200;

    // message may be null; it is cut to kMessageSize - 1 bytes.
    FVCSResponse(eErrorCode code, engine::Ref* data, const char* message);
    ~FVCSResponse() override;

    virtual eErrorCode getErrorCode() const;
    virtual engine::Ref* getData() const;
    // Retains the new object and releases the old one; the same object again changes nothing.
    virtual void setData(engine::Ref* data);

    const char* getMessage() const { return m_message; }

private:
    char m_message[kMessageSize];
    eErrorCode m_errorCode;
    engine::RefPtr<engine::Ref> m_data;
};

using eErrorCode = FVCSResponse::eErrorCode;

} // namespace Tessaly
