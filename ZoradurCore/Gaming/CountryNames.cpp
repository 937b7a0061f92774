#include "CountryNames.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace zoradur {

namespace {

bool isTwoLetters(const QString &code)
{
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
           });
}

} // namespace

QString countryFlag(const QString &code)
{
    if (!isTwoLetters(code))
        return {};
    QString flag;
    for (const QChar letter : code) {
        const char32_t indicator = 0x1F1E6 + char32_t(letter.toUpper().unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

QString regionName(const QString &code)
{
    if (!isTwoLetters(code))
        return code;
    const QByteArray region = code.toUpper().toLatin1();
    const icu::Locale place("", region.constData());
    const QByteArray language = QLocale().name().toLatin1();
    icu::UnicodeString name;
    place.getDisplayCountry(icu::Locale(language.constData()), name);
    // ICU echoes the code back for a region it does not know.
    const QString text = QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
    return text.isEmpty() ? code : text;
}

} // namespace zoradur
