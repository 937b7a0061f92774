#include "NftRuleset.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

std::optional<PacketVerdict> firstPacketVerdict(const NewFlowVerdict &verdict)
{
    switch (verdict.kind) {
    case NewFlowVerdict::Kind::allow:
        return PacketVerdict::marking(ConnectionMark::allowed);
    case NewFlowVerdict::Kind::drop:
        return PacketVerdict::marking(ConnectionMark::rejected);
    case NewFlowVerdict::Kind::peek:
        return PacketVerdict::marking(ConnectionMark::peeked);
    case NewFlowVerdict::Kind::pause:
        break;
    }
    return std::nullopt;
}

namespace NftRuleset {

namespace {

QString hex(quint32 value)
{
    return u"0x"_s + QString::number(value, 16).rightJustified(8, u'0');
}

QString table()
{
    return QString::fromUtf16(tableName);
}

QStringList masked(const QString &what, quint32 value)
{
    return QStringList{what, u"mark"_s, u"and"_s, hex(ConnectionMark::mask), u"=="_s, hex(value)};
}

QStringList rule(const QString &chain, const QStringList &body)
{
    return QStringList{u";"_s, u"add"_s, u"rule"_s, u"inet"_s, table(), chain} + body;
}

// The verdict's packet mark moves onto the connection; allowed and peeked packets then go,
// rejected and cut ones fall through to the refusing rules.
QStringList carryMark(const QString &chain, quint32 mark)
{
    QStringList body = masked(u"meta"_s, mark);
    body += QStringList{
        u"ct"_s, u"mark"_s, u"set"_s, u"ct"_s, u"mark"_s, u"and"_s, hex(~ConnectionMark::mask),
        u"or"_s, hex(mark)};
    body += QStringList{
        u"meta"_s, u"mark"_s, u"set"_s, u"meta"_s, u"mark"_s, u"and"_s, hex(~ConnectionMark::mask)};
    if (mark == ConnectionMark::allowed || mark == ConnectionMark::peeked)
        body.append(u"accept"_s);
    return rule(chain, body);
}

// The resets and ICMP errors the refusal itself sends carry the refused connection too: they
// must pass, or the refusal would be a silent drop.
QStringList refuse(const QString &chain, quint32 mark)
{
    return rule(chain,
                masked(u"ct"_s, mark)
                    + QStringList{u"tcp"_s, u"flags"_s, u"and"_s, u"rst"_s, u"=="_s, u"0"_s,
                                  u"reject"_s, u"with"_s, u"tcp"_s, u"reset"_s})
        + rule(chain,
               masked(u"ct"_s, mark)
                   + QStringList{u"meta"_s, u"l4proto"_s, u"{"_s, u"tcp"_s, u","_s, u"icmp"_s,
                                 u","_s, u"ipv6-icmp"_s, u"}"_s, u"accept"_s})
        + rule(chain,
               masked(u"ct"_s, mark)
                   + QStringList{u"reject"_s, u"with"_s, u"icmpx"_s, u"type"_s,
                                 u"admin-prohibited"_s});
}

QStringList queueRule(const QueueRule &queueRule, quint16 queue)
{
    QStringList body;
    if (queueRule.skipsLoopback)
        body += QStringList{u"iif"_s, u"!="_s, u"lo"_s};
    body += masked(u"ct"_s, queueRule.connectionMark);
    if (queueRule.newOnly)
        body += QStringList{u"ct"_s, u"state"_s, u"new"_s};
    body += QStringList{u"queue"_s, u"num"_s, QString::number(queue), u"bypass"_s};
    return rule(queueRule.hook, body);
}

} // namespace

QList<QueueRule> queueRules()
{
    return {
        QueueRule{u"output"_s, 0, true, false},
        QueueRule{u"output"_s, ConnectionMark::peeked, false, false},
        QueueRule{u"input"_s, 0, true, true},
    };
}

QStringList installArguments(quint16 queue, bool withQueueRules)
{
    // Adding before deleting makes the delete succeed whether or not the table was there.
    QStringList arguments{u"add"_s,    u"table"_s, u"inet"_s, table(), u";"_s,
                          u"delete"_s, u"table"_s, u"inet"_s, table(), u";"_s,
                          u"add"_s,    u"table"_s, u"inet"_s, table()};
    for (const QString &hook : {u"output"_s, u"input"_s}) {
        arguments +=
            QStringList{u";"_s, u"add"_s,  u"chain"_s,  u"inet"_s,   table(), hook,
                        u"{"_s, u"type"_s, u"filter"_s, u"hook"_s,   hook,    u"priority"_s,
                        u"0"_s, u";"_s,    u"policy"_s, u"accept"_s, u";"_s,  u"}"_s};
        for (const quint32 mark : ConnectionMark::all)
            arguments += carryMark(hook, mark);
        arguments += refuse(hook, ConnectionMark::rejected);
        arguments += refuse(hook, ConnectionMark::cut);
    }
    if (withQueueRules) {
        for (const QueueRule &rule : queueRules())
            arguments += queueRule(rule, queue);
    }
    return arguments;
}

QStringList removeArguments()
{
    return {u"add"_s,    u"table"_s, u"inet"_s, table(), u";"_s,
            u"delete"_s, u"table"_s, u"inet"_s, table()};
}

} // namespace NftRuleset

} // namespace zoradur
