#include "CompiledDomainPolicy.h"

#include "DomainPolicy.h"

#include <algorithm>

namespace zoradur {

namespace {

// Lower-cased with dots trimmed from both ends. Most hosts arrive in lower-case ASCII already;
// they are used as they are, without the cost of a case conversion.
struct FlowName
{
    QString lowered; // holds the characters `name` views
    QStringView name;

    explicit FlowName(const std::optional<QString> &host)
        : lowered(host && needsLowering(*host) ? host->toLower() : QString())
        , name(host && lowered.isNull() ? QStringView(*host) : QStringView(lowered))
    {
        while (!name.isEmpty() && name.front() == u'.')
            name = name.sliced(1);
        while (!name.isEmpty() && name.back() == u'.')
            name.chop(1);
    }

    static bool needsLowering(QStringView text)
    {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 0x80 || (c.unicode() >= u'A' && c.unicode() <= u'Z');
        });
    }
};

quint64 labelCountBit(qsizetype labels)
{
    return quint64(1) << (std::min<qsizetype>(labels, 64) - 1);
}

// Calls `visit` with the name and each parent domain, longest first (a.b.c, b.c, c), and the
// number of labels of each. The texts wrap the name's own characters, so hash lookups with
// them copy nothing.
template<typename Visit>
void forNameAndParents(QStringView name, Visit visit)
{
    const qsizetype size = name.size();
    qsizetype labels = std::count(name.begin(), name.end(), u'.') + 1;
    for (qsizetype start = 0; start < size; --labels) {
        if (visit(QString::fromRawData(name.data() + start, size - start), labels))
            return;
        // A plain scan: host names are short, and this runs for every flow.
        while (start < size && name[start] != u'.')
            ++start;
        ++start;
    }
}

bool coversName(const QSet<QString> &domains, QStringView name)
{
    bool found = false;
    forNameAndParents(name, [&](const QString &candidate, qsizetype) {
        found = domains.contains(candidate);
        return found;
    });
    return found;
}

bool anyContains(const QList<AddressRange> &ranges, const QByteArray &bytes)
{
    return std::any_of(ranges.cbegin(), ranges.cend(),
                       [&](const AddressRange &range) { return range.contains(bytes); });
}

} // namespace

CompiledDomainPolicy::CompiledDomainPolicy(const QStringList &domains,
                                           const QMap<QString, QStringList> &exceptions)
{
    domainIndex.reserve(domains.size());
    for (qsizetype index = 0; index < domains.size(); ++index) {
        const QString &text = domains.at(index);
        if (std::optional<AddressRange> range = AddressRange::parse(text)) {
            ranges.append({index, text, std::move(*range)});
            continue;
        }
        const QString name = DomainPolicy::normalizedName(text);
        if (name.isEmpty())
            continue;
        // One hash per entry; a slot still without text is new, so a repeat keeps its first
        // position.
        Entry &slot = domainIndex[name];
        if (slot.text.isNull()) {
            slot = {index, text};
            indexedLabelCounts |= labelCountBit(name.count(u'.') + 1);
        }
    }

    for (auto app = exceptions.cbegin(); app != exceptions.cend(); ++app) {
        ExceptionSet set;
        for (const QString &text : app.value()) {
            if (std::optional<AddressRange> range = AddressRange::parse(text)) {
                set.ranges.append(std::move(*range));
                continue;
            }
            if (QString name = DomainPolicy::normalizedName(text); !name.isEmpty())
                set.domains.insert(std::move(name));
        }
        if (!set.domains.isEmpty() || !set.ranges.isEmpty())
            this->exceptions.insert(app.key(), std::move(set));
    }
}

std::optional<QString> CompiledDomainPolicy::first(const std::optional<QString> &host,
                                                   const std::optional<QString> &address,
                                                   const QString &app) const
{
    if (domainIndex.isEmpty() && ranges.isEmpty())
        return std::nullopt;

    // Reading address bytes costs a parse, so it happens only when a range will look at them.
    std::optional<std::optional<QByteArray>> bytes;
    const auto addressBytes = [&]() -> const std::optional<QByteArray> & {
        if (!bytes)
            bytes = DomainPolicy::flowAddressBytes(host, address);
        return *bytes;
    };

    const FlowName flowName(host);
    if (const auto exempt = exceptions.constFind(app); exempt != exceptions.cend()) {
        if (coversName(exempt->domains, flowName.name))
            return std::nullopt;
        if (!exempt->ranges.isEmpty() && addressBytes()
            && anyContains(exempt->ranges, *addressBytes()))
            return std::nullopt;
    }

    const Entry *best = nullptr;
    forNameAndParents(flowName.name, [&](const QString &candidate, qsizetype labels) {
        if (!(indexedLabelCounts & labelCountBit(labels)))
            return false;
        const auto hit = domainIndex.constFind(candidate);
        if (hit != domainIndex.cend() && (!best || hit->index < best->index))
            best = &hit.value();
        return false;
    });

    // Only ranges listed before the best name hit can be earlier than it.
    if (!ranges.isEmpty() && addressBytes()) {
        for (const IndexedRange &range : ranges) {
            if (best && range.index >= best->index)
                break;
            if (range.range.contains(*addressBytes()))
                return range.text;
        }
    }
    if (best)
        return best->text;
    return std::nullopt;
}

bool CompiledDomainPolicy::excepts(const std::optional<QString> &host,
                                   const std::optional<QString> &address, const QString &app) const
{
    const auto exempt = exceptions.constFind(app);
    if (exempt == exceptions.cend())
        return false;
    if (!exempt->domains.isEmpty() && host) {
        const FlowName flowName(host);
        if (coversName(exempt->domains, flowName.name))
            return true;
    }
    if (exempt->ranges.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = DomainPolicy::flowAddressBytes(host, address);
    return bytes && anyContains(exempt->ranges, *bytes);
}

} // namespace zoradur
