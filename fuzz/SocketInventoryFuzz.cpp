// The socket inventory's field output comes from a system tool: any text gives rows whose
// endpoints appear in it, one row per id, in id order.
#include "Explainer/ExpertTools.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<zoradur::SocketDestination> rows =
        zoradur::ExpertTools::parseSockets(text, zoradur::Date());
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const zoradur::SocketDestination &row = rows.at(index);
        if (row.endpoint.isEmpty() || !text.contains(row.endpoint))
            std::abort();
        if (index > 0 && !(rows.at(index - 1).id() < row.id()))
            std::abort();
        (void)row.remote();
    }
    return 0;
}
