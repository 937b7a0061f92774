#include "FilterSigning.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::FilterSigning {

QString installedBinaryFolder()
{
    // The app, the filter and the helpers are installed into one folder together, wherever
    // the install put them; a root service runs from a folder only root can write, so the
    // app it accepts lies there too.
    return QCoreApplication::applicationDirPath();
}

PeerRequirement requirement(const QString &bundle, const QString &binaryFolder)
{
    if (bundle == QStringView(appIdentifier))
        return PeerRequirement::installedProgram(
            {binaryFolder + u"/zoradur-app"_s, binaryFolder + u"/zoradur-traffic-sampler"_s});
    if (bundle == QStringView(filterIdentifier) || bundle == QStringView(powerIdentifier))
        return PeerRequirement::rootService();
    return PeerRequirement{};
}

QString legacyMachService()
{
    return QString::fromUtf16(filterIdentifier);
}

QString machService(const QString &build)
{
    return legacyMachService() + u'.' + build;
}

} // namespace zoradur::FilterSigning
