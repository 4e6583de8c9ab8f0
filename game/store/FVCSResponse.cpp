/*
 * Carries a request's error code, its data and an optional text from the sender to the observers
 * of a notification.
 */
#include "store/FVCSResponse.h"

FVCSResponse::FVCSResponse(int errorCode, engine::Ref* data, const char* text) : m_errorCode(errorCode), m_data(data)
{
    setCustomString(text);
}

FVCSResponse::~FVCSResponse() = default;

int FVCSResponse::getErrorCode() const
{
    return m_errorCode;
}

void FVCSResponse::setErrorCode(int code)
{
    m_errorCode = code;
}

engine::Ref* FVCSResponse::getData() const
{
    return m_data.get();
}

void FVCSResponse::setData(engine::Ref* data)
{
    m_data = data;
}

const char* FVCSResponse::getCustomString() const
{
    return m_hasCustomString ? m_customString.c_str() : nullptr;
}

void FVCSResponse::setCustomString(const char* text)
{
    // The flag keeps a null text apart from an empty one, which getCustomString() returns as ""
    // and not null.
    m_hasCustomString = text != nullptr;
    m_customString = text ? text : "";
}
