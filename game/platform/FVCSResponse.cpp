#include "platform/FVCSResponse.h"

#include "bridge/HostBridge.h"

namespace Tessaly {

FVCSResponse::FVCSResponse(eErrorCode code, engine::Ref* data, const char* message)
    : m_errorCode(code), m_data(data)
{
    m_message[0] = '\0';
    if (message) {
        copyHostText(m_message, sizeof(m_message), message);
    }
    if (m_data) {
        m_data->retain();
    }
}

FVCSResponse::~FVCSResponse()
{
    if (m_data) {
        m_data->release();
    }
}

eErrorCode FVCSResponse::getErrorCode() const
{
    return m_errorCode;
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

} // namespace Tessaly
