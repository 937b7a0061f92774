#include "IpcResponder.h"

#include "IpcServerConnection.h"

namespace zoradur {

IpcResponder::IpcResponder(IpcServerConnection *connection)
    : m_connection(connection)
{ }

void IpcResponder::reply(const IpcFrame &frame) const
{
    if (m_connection)
        m_connection->reply(frame);
}

void IpcResponder::drop() const
{
    if (m_connection)
        m_connection->drop();
}

} // namespace zoradur
