#include "FilterSigning.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::FilterSigning {

QString installedBinaryFolder()
{
    return QStringLiteral(ZORADUR_INSTALL_BINDIR);
}

PeerRequirement requirement(const QString &bundle, const QString &binaryFolder)
{
    if (bundle == QStringView(appIdentifier))
        return PeerRequirement::installedProgram({binaryFolder + u"/zoradur-app"_s});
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
