#include "FilterErrorText.h"

#include <QCoreApplication>

namespace zoradur {

QString filterErrorText(const FilterError &error)
{
    if (error.domain != FilterError::Domain::systemExtension)
        return error.localizedDescription;
    switch (error.code) {
    case FilterError::missingEntitlement:
    case FilterError::extensionNotFound:
    case FilterError::codeSignatureInvalid:
    case FilterError::validationFailed:
        //: Network filter error: unsigned or damaged copy
        return QCoreApplication::translate(
                   "FilterController",
                   "This copy of Zoradur can’t install its network filter. Download Zoradur "
                   "again from %1.")
            .arg(productDownloadSite);
    case FilterError::unsupportedParentBundleLocation:
        //: Network filter error: the app must run from /Applications
        return QCoreApplication::translate(
            "FilterController",
            "Move Zoradur to the Applications folder, open it from there, and try again.");
    case FilterError::forbiddenBySystemPolicy:
        //: Network filter error
        return QCoreApplication::translate("FilterController",
                                           "This computer’s settings don’t allow new system "
                                           "extensions. If it is managed by an organisation, "
                                           "ask its administrator.");
    case FilterError::requestCanceled:
        //: Network filter: the system extension request was cancelled
        return QCoreApplication::translate("FilterController",
                                           "The request was cancelled. Nothing changed.");
    case FilterError::authorizationRequired:
        //: Network filter error
        return QCoreApplication::translate("FilterController",
                                           "macOS needs an administrator to approve this. Try "
                                           "again and enter an administrator’s password.");
    default:
        return error.localizedDescription;
    }
}

} // namespace zoradur
