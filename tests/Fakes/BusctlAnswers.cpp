#include "BusctlAnswers.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::test::BusctlAnswers {

namespace {

// The length of the one complete type that starts the signature.
qsizetype typeLength(QStringView signature)
{
    if (signature.isEmpty())
        return 0;
    const QChar first = signature.front();
    if (first == u'a')
        return 1 + typeLength(signature.sliced(1));
    if (first != u'(' && first != u'{')
        return 1;
    const QChar close = first == u'(' ? u')' : u'}';
    qsizetype at = 1;
    while (at < signature.size() && signature[at] != close)
        at += std::max<qsizetype>(1, typeLength(signature.sliced(at)));
    return at + 1;
}

QVariant value(QStringView type, const QJsonValue &data);

QVariant array(QStringView element, const QJsonValue &data)
{
    const QJsonArray items = data.toArray();
    if (element == u"y") {
        QByteArray bytes;
        for (const QJsonValue &item : items)
            bytes.append(char(item.toInt()));
        return bytes;
    }
    if (element == u"o") {
        QList<QDBusObjectPath> paths;
        for (const QJsonValue &item : items)
            paths.append(QDBusObjectPath(item.toString()));
        return QVariant::fromValue(paths);
    }
    if (element == u"s") {
        QStringList texts;
        for (const QJsonValue &item : items)
            texts.append(item.toString());
        return texts;
    }
    if (element.startsWith(u"{s")) {
        // Dictionaries with text keys; a dictionary of dictionaries is what NetworkManager's
        // connection settings are.
        const QStringView valueType = element.sliced(2, element.size() - 3);
        const QJsonObject object = data.toObject();
        if (valueType == u"a{sv}") {
            QMap<QString, QVariantMap> nested;
            for (auto entry = object.begin(); entry != object.end(); ++entry)
                nested.insert(entry.key(), value(valueType, entry.value()).toMap());
            return QVariant::fromValue(nested);
        }
        QVariantMap map;
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            map.insert(entry.key(), value(valueType, entry.value()));
        return map;
    }
    QVariantList list;
    for (const QJsonValue &item : items)
        list.append(value(element, item));
    return list;
}

QVariant value(QStringView type, const QJsonValue &data)
{
    if (type.startsWith(u'a'))
        return array(type.sliced(1), data);
    switch (type.front().unicode()) {
    case u's':
        return data.toString();
    case u'o':
        return QVariant::fromValue(QDBusObjectPath(data.toString()));
    case u'g':
        return QVariant::fromValue(QDBusSignature(data.toString()));
    case u'b':
        return data.toBool();
    case u'y':
        return QVariant::fromValue(uchar(data.toInt()));
    case u'n':
        return QVariant::fromValue(short(data.toInt()));
    case u'q':
        return QVariant::fromValue(ushort(data.toInt()));
    case u'i':
        return data.toInt();
    case u'u':
        return uint(data.toInteger());
    case u'x':
        return qlonglong(data.toInteger());
    case u't':
        return qulonglong(data.toInteger());
    case u'd':
        return data.toDouble();
    case u'v': {
        const QJsonObject variant = data.toObject();
        return value(variant.value("type"_L1).toString(), variant.value("data"_L1));
    }
    }
    return {};
}

} // namespace

QList<Call> calls(const QByteArray &fixture)
{
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    QList<Call> recorded;
    for (const QJsonValue &entry : QJsonDocument::fromJson(fixture).array()) {
        const QJsonArray call = entry["call"_L1].toArray();
        const QJsonObject reply = entry["reply"_L1].toObject();
        Call made{call.at(0).toString(), call.at(1).toString(), call.at(2).toString(), {}, {}};
        for (qsizetype at = 3; at < call.size(); ++at)
            made.arguments.append(call.at(at).toString());
        const QString signature = reply["type"_L1].toString();
        const QJsonArray data = reply["data"_L1].toArray();
        QStringView rest(signature);
        for (const QJsonValue &argument : data) {
            const qsizetype length = typeLength(rest);
            if (length == 0)
                break;
            made.reply.append(value(rest.first(length), argument));
            rest = rest.sliced(length);
        }
        recorded.append(made);
    }
    return recorded;
}

QVariantList reply(const QList<Call> &calls, const QString &path, const QString &member,
                   const QStringList &arguments)
{
    for (const Call &call : calls) {
        if (call.path == path && call.member == member && call.arguments == arguments)
            return call.reply;
    }
    return {};
}

QHash<QString, QVariantMap> objects(const QList<Call> &calls)
{
    QHash<QString, QVariantMap> found;
    for (const Call &call : calls) {
        if (call.member != u"GetAll"_s || call.reply.isEmpty())
            continue;
        found[call.path].insert(call.reply.constFirst().toMap());
    }
    return found;
}

} // namespace zoradur::test::BusctlAnswers
