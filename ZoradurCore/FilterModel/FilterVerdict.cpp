#include "FilterVerdict.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr std::array<QStringView, 3> names{u"allow", u"block", u"ask"};

} // namespace

QString name(FilterVerdict verdict)
{
    return names.at(std::size_t(verdict)).toString();
}

std::optional<FilterVerdict> verdictNamed(QStringView word)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names.at(i) == word)
            return FilterVerdict(i);
    }
    return std::nullopt;
}

namespace json {

bool Codec<FilterVerdict>::decode(Decoder &decoder, const QJsonValue &value, FilterVerdict &out)
{
    if (!value.isString())
        return decoder.fail(u"is not a text"_s);
    const QString word = value.toString();
    const std::optional<FilterVerdict> verdict = verdictNamed(word);
    if (!verdict)
        return decoder.fail(u"is corrupted: Unknown verdict "_s + word);
    out = *verdict;
    return true;
}

} // namespace json

} // namespace zoradur
