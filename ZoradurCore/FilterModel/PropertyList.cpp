#include "PropertyList.h"

#include <cmath>
#include <limits>

namespace zoradur::PropertyList {

namespace {

bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isUnsignedInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double
        || value.typeId() == QMetaType::Float;
}

std::optional<bool> boolean(const QVariant &value)
{
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

std::optional<double> number(const QVariant &value)
{
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> text(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QVariantMap> dictionary(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

std::optional<QStringList> texts(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    QStringList result;
    result.reserve(list.size());
    for (const QVariant &element : list) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        result.append(element.toString());
    }
    return result;
}

std::optional<quint64> unsigned64(const QVariant &value)
{
    if (isUnsignedInteger(value))
        return quint64(value.toULongLong());
    if (isInteger(value)) {
        const qlonglong whole = value.toLongLong();
        if (whole < 0)
            return std::nullopt;
        return quint64(whole);
    }
    if (!isNumber(value))
        return std::nullopt;
    // 2^64 is exact as a double; every whole double below it fits.
    const double real = value.toDouble();
    if (std::trunc(real) != real || real < 0.0 || real >= 18446744073709551616.0)
        return std::nullopt;
    return quint64(real);
}

bool identical(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap:
        return identical(a.toMap(), b.toMap());
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!identical(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

bool identical(const QVariantMap &a, const QVariantMap &b)
{
    // The filter hands its cache the dictionary it stored, so the common case shares data.
    if (a.isSharedWith(b))
        return true;
    if (a.size() != b.size())
        return false;
    for (auto left = a.cbegin(), right = b.cbegin(); left != a.cend(); ++left, ++right) {
        if (left.key() != right.key() || !identical(left.value(), right.value()))
            return false;
    }
    return true;
}

} // namespace zoradur::PropertyList
