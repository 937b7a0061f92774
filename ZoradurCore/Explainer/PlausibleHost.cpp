#include "PlausibleHost.h"

#include <algorithm>

namespace zoradur {

namespace {

constexpr qsizetype longestHost = 253;

} // namespace

bool hasNonHostCharacter(QStringView text)
{
    // A UTF-16 unit outside ASCII belongs to a character whose UTF-8 bytes are all refused, so
    // looking at the units gives the same answer as looking at the bytes.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u':' || u == u'-' || u == u'.';
        return !allowed;
    });
}

bool isPlausibleHost(QStringView text)
{
    if (text.isEmpty() || text.size() > longestHost || text.startsWith(u'-'))
        return false;
    return !hasNonHostCharacter(text);
}

} // namespace zoradur
