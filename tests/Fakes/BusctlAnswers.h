#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace zoradur::test {

// Calls to a bus service and their replies as `busctl --json=pretty call` records them, so that
// a fixture can be recorded on a real machine. A fixture is a JSON array of objects, each with
// "call" (path, interface, member and the call's text arguments) and "reply" (busctl's output:
// the reply's signature as "type" and its arguments as "data").
namespace BusctlAnswers {

struct Call
{
    QString path;
    QString interface;
    QString member;
    QStringList arguments;
    // The reply's arguments, as values the bus marshals back to the recorded signature where
    // the replies of NetworkManager use it; other arrays become lists of variants.
    QVariantList reply;
};

QList<Call> calls(const QByteArray &fixture);

// The reply of the first recorded call to a member, or an empty list.
QVariantList reply(const QList<Call> &calls, const QString &path, const QString &member,
                   const QStringList &arguments = {});

// The properties the recorded GetAll calls answered, by object path, all interfaces together.
QHash<QString, QVariantMap> objects(const QList<Call> &calls);

} // namespace BusctlAnswers

} // namespace zoradur::test
