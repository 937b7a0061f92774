#pragma once

#include <QString>
#include <QtGlobal>

namespace zoradur {

// An error from installing, upgrading, removing or configuring the network filter, as the
// platform layer reports it.
struct FilterError
{
    enum class Domain {
        systemExtension, // the extension installer's own codes
        other, // the filter configuration and everything else
    };

    // Codes of the extension installer that get their own wording.
    enum SystemExtensionCode : qint64 {
        missingEntitlement = 2,
        unsupportedParentBundleLocation = 3,
        extensionNotFound = 4,
        codeSignatureInvalid = 8,
        validationFailed = 9,
        forbiddenBySystemPolicy = 10,
        requestCanceled = 11,
        authorizationRequired = 13,
    };

    Domain domain = Domain::other;
    qint64 code = 0;
    // The reporter's own sentence, shown when no wording of ours fits.
    QString localizedDescription;

    bool operator==(const FilterError &) const = default;
};

// Where a damaged copy sends people to download the app again.
inline constexpr QStringView productDownloadSite = u"https://orvel.co/zoradur";

// One sentence in the user's words for the error.
[[nodiscard]] QString filterErrorText(const FilterError &error);

} // namespace zoradur
