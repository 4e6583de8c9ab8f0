/*
 * Holds one request's outcome: the code and the message are fixed at construction, while the data
 * can be replaced later.
 */
#include "platform/FVCSResponse.h"

#include "bridge/HostBridge.h"

namespace Tessaly {

FVCSResponse::FVCSResponse(eErrorCode code, engine::Ref* data, const char* message)
    : m_errorCode(code), m_data(data)
{
    // Terminated first, so a null message reads as an empty string.
    m_message[0] = '\0';
    if (message) {
        copyHostText(m_message, sizeof(m_message), message);
    }
}

FVCSResponse::~FVCSResponse() = default;

eErrorCode FVCSResponse::getErrorCode() const
{
    return m_errorCode;
}

engine::Ref* FVCSResponse::getData() const
{
    return m_data.get();
}

void FVCSResponse::setData(engine::Ref* data)
{
    m_data = data;
}

} // namespace Tessaly
