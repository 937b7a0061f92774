#include "AwakeMode.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AwakeMode", text);
}

} // namespace

QString AwakeMode::untilText(const QLocale &locale) const
{
    if (const Timer *timer = asTimer())
        return tr("Until %1")
            .arg(locale.toString(timer->until.toDateTime().toLocalTime().time(),
                                 QLocale::ShortFormat));
    if (const UntilQuiet *quiet = asUntilQuiet()) {
        if (quiet->app)
            return tr("Until %1 finishes").arg(quiet->name);
        return tr("Until downloads finish");
    }
    return tr("Until you turn it off");
}

namespace json {

QJsonValue Codec<AwakeMode>::encode(Encoder &encoder, const AwakeMode &mode)
{
    QJsonObject fields;
    QString name;
    if (const AwakeMode::Timer *timer = mode.asTimer()) {
        name = u"timer"_s;
        encoder.writeMember(fields, u"until", timer->until);
    } else if (const AwakeMode::UntilQuiet *quiet = mode.asUntilQuiet()) {
        name = u"untilQuiet"_s;
        encoder.writeMember(fields, u"app", quiet->app);
        encoder.writeMember(fields, u"name", quiet->name);
    } else {
        name = u"indefinite"_s;
    }
    return QJsonObject{{name, fields}};
}

bool Codec<AwakeMode>::decode(Decoder &decoder, const QJsonValue &value, AwakeMode &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    if (object.size() != 1)
        return decoder.fail(u"has an invalid number of keys found, expected one"_s);
    const QString name = object.constBegin().key();
    const QJsonValue content = object.constBegin().value();
    Decoder::PathGuard guard(decoder, name);
    if (!content.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject fields = content.toObject();
    if (name == "timer"_L1) {
        AwakeMode::Timer timer;
        if (!decoder.readMember(fields, u"until", timer.until))
            return false;
        out = {timer};
        return true;
    }
    if (name == "untilQuiet"_L1) {
        AwakeMode::UntilQuiet quiet;
        if (!decoder.readMember(fields, u"app", quiet.app)
            || !decoder.readMember(fields, u"name", quiet.name))
            return false;
        out = {quiet};
        return true;
    }
    if (name == "indefinite"_L1) {
        out = AwakeMode::indefinite();
        return true;
    }
    return decoder.fail(u"is not a keep-awake mode"_s);
}

} // namespace json

} // namespace zoradur
