#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>

// The outcome of the shop item request, posted with "FVCSHelper_getshopitems". Retains its data while it
// lives.
class FVCSResponse : public engine::Ref {
public:
    // Same values as the platform services' codes.
    enum eErrorCode {
        ErrorNone = 0,          // answered with 200; data is the item list
        ErrorNoResponse = 1,    // no connection
        ErrorRequestFailed = 2, // answered with another status
    };

    // text may be null (no custom string); a given text is copied.
    FVCSResponse(int errorCode, engine::Ref* data, const char* text);
    ~FVCSResponse() override;

    virtual int getErrorCode() const;
    virtual void setErrorCode(int code);
    virtual engine::Ref* getData() const;
    virtual void setData(engine::Ref* data);
    // Null when there is none.
    virtual const char* getCustomString() const;
    virtual void setCustomString(const char* text);

private:
    int m_errorCode;
    engine::RefPtr<engine::Ref> m_data;
    bool m_hasCustomString = false;
    std::string m_customString;
};
