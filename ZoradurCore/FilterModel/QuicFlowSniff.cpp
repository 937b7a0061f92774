#include "QuicFlowSniff.h"

#include "QuicInitial.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

bool QuicFlowSniff::applies(const std::optional<QString> &port, const std::optional<QString> &host)
{
    return port == u"443"_s && !host;
}

QuicFlowSniff::Step QuicFlowSniff::add(QByteArrayView data)
{
    ++calls;
    if (calls > maxChunks || bytes.size() + data.size() > maxBytes) {
        bytes.clear();
        return Step::allow();
    }
    // The chunks form one buffer: the packets of successive datagrams simply follow each other.
    bytes.append(data);
    const QuicInitial::Result result = QuicInitial::serverName({bytes});
    switch (result.kind) {
    case QuicInitial::Result::Kind::name:
        bytes.clear();
        return Step::name(result.host);
    case QuicInitial::Result::Kind::needMore:
        if (calls < maxChunks)
            return Step::more();
        break;
    case QuicInitial::Result::Kind::notInitial:
    case QuicInitial::Result::Kind::unreadable:
        break;
    }
    bytes.clear();
    return Step::allow();
}

} // namespace zoradur
