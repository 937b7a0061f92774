#include "NameOrder.h"

#include <QLocale>

#include <unicode/coll.h>

#include <memory>

namespace zoradur {

int compareNames(const QString &a, const QString &b)
{
    // Qt's collator drops numeric ordering where it is built without ICU; ICU's own does not.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray language = QLocale().name().toLatin1();
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(language.constData()), status));
    if (U_FAILURE(status) || !collator)
        return QString::compare(a, b, Qt::CaseInsensitive);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setStrength(icu::Collator::SECONDARY);
    const UCollationResult order = collator->compare(
        reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()), status);
    return int(order);
}

} // namespace zoradur
