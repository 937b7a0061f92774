#include "SocketCounters.h"

namespace zoradur {

UnavailableSocketCounters::UnavailableSocketCounters(QString reason)
    : m_reason(std::move(reason))
{ }

} // namespace zoradur
