#include "RuleFileJSON.h"

#include "TextOrder.h"

#include "Models/OrderedJSON.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace zoradur {

namespace {

OrderedJSON ordered(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return OrderedJSON::boolean(value.toBool());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9e15)
            return OrderedJSON::number(QString::number(qint64(number)));
        return OrderedJSON::number(QString::number(number, 'g', 17));
    }
    case QJsonValue::String:
        return OrderedJSON::string(value.toString());
    case QJsonValue::Array: {
        OrderedJSON::Array elements;
        for (const QJsonValue &element : value.toArray())
            elements.append(ordered(element));
        return OrderedJSON::array(std::move(elements));
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        QList<QString> keys = TextOrder::sorted(object.keys());
        OrderedJSON::Object members;
        for (const QString &key : std::as_const(keys))
            members.append(OrderedJSON::Member{key, ordered(object.value(key))});
        return OrderedJSON::object(std::move(members));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return OrderedJSON::null();
}

} // namespace

QByteArray prettySortedJSON(const QJsonValue &value)
{
    return ordered(value).serialized();
}

} // namespace zoradur
