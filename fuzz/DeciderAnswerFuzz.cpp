// The decision service and the on-device model answer from outside: reading their answers
// must never crash, and every verdict it gives must name a position that was asked.
#include "Approvals/ApprovalDecider.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const auto verdicts = zoradur::ApprovalDecider::verdicts(document.object(), 4,
                                                             zoradur::ApprovalDecider::threshold);
    for (const int position : verdicts.keys()) {
        if (position < 0 || position >= 4)
            std::abort();
    }
    if (const auto verdict = zoradur::ApprovalDecider::parseVerdict(QString::fromUtf8(bytes))) {
        if (verdict->reason.size() > 200)
            std::abort();
    }
    return 0;
}
