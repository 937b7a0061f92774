#include "IpcFrame.h"

#include <QJsonDocument>
#include <QtEndian>

#include <limits>

namespace zoradur {

std::optional<QByteArray> IpcFrame::encoded() const
{
    const QByteArray json = QJsonDocument(header).toJson(QJsonDocument::Compact);
    constexpr qsizetype largest = std::numeric_limits<quint32>::max();
    if (json.size() > largest || payload.size() > largest)
        return std::nullopt;

    QByteArray bytes(prefixSize, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(json.size()), bytes.data());
    qToBigEndian(static_cast<quint32>(payload.size()), bytes.data() + 4);
    bytes.reserve(prefixSize + json.size() + payload.size());
    bytes.append(json);
    bytes.append(payload);
    return bytes;
}

} // namespace zoradur
