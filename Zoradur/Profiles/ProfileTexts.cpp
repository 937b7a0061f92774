#include "ProfileTexts.h"

#include "Profiles/SharedProfile.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ProfileTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProfileTexts", text);
}

} // namespace

QString vpnTitle(ProfileVPNRequirement requirement)
{
    switch (requirement) {
    case ProfileVPNRequirement::required:
        return tr("Wait for the VPN");
    case ProfileVPNRequirement::off:
        return tr("Don’t wait for the VPN");
    case ProfileVPNRequirement::inherit:
        break;
    }
    return tr("As in VPN settings");
}

QString appleDetail(NewAppPolicy::Mode mode)
{
    return mode == NewAppPolicy::Mode::allow || mode == NewAppPolicy::Mode::alert
        ? tr("Apple’s apps already connect while new apps are allowed.")
        : tr("System services and Apple’s apps connect without a rule.");
}

QString summary(const SharedProfile &profile, bool showsApple)
{
    QStringList parts{NewAppPolicy::title(profile.newApps)};
    const bool holds =
        profile.newApps == NewAppPolicy::Mode::ask || profile.newApps == NewAppPolicy::Mode::block;
    if (showsApple && holds && profile.allowApple)
        parts.append(tr("Apple software allowed"));
    if (profile.vpn != ProfileVPNRequirement::inherit)
        parts.append(vpnTitle(profile.vpn));
    return parts.join(u" · "_s);
}

} // namespace zoradur::ProfileTexts
