#include "store/FVCSResponse.h"

FVCSResponse::FVCSResponse(int errorCode, engine::Ref* data, const char* text) : m_errorCode(errorCode), m_data(data)
{
    if (m_data) {
        m_data->retain();
    }
    setCustomString(text);
}

FVCSResponse::~FVCSResponse()
{
    if (m_data) {
        m_data->release();
    }
}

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
    return m_data;
}

void FVCSResponse::setData(engine::Ref* data)
{
    if (data == m_data) {
        return;
    }
    if (data) {
        data->retain();
    }
    if (m_data) {
        m_data->release();
    }
    m_data = data;
}

const char* FVCSResponse::getCustomString() const
{
    return m_hasCustomString ? m_customString.c_str() : nullptr;
}

void FVCSResponse::setCustomString(const char* text)
{
    m_hasCustomString = text != nullptr;
    m_customString = text ? text : "";
}
