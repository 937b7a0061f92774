#include "UsageExport.h"

#include "Traffic/TrafficStore.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::UsageExport {

QString suggestedPath()
{
    return QDir::home().filePath(u"Zoradur-usage.csv"_s);
}

bool run(TrafficStore *traffic, const AskPath &ask)
{
    if (!traffic)
        return false;
    const QString path = ask(suggestedPath());
    if (path.isEmpty())
        return false;
    return traffic->exportCSV(path);
}

} // namespace zoradur::UsageExport
