#pragma once

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <optional>

namespace zoradur::nettop {

// The first fields of a comma-separated row of the traffic table, empty fields kept, and how
// many fields the row has in all.
template<qsizetype N>
struct Fields
{
    std::array<QStringView, N> first{};
    qsizetype count = 0;
};

template<qsizetype N>
Fields<N> splitFields(QStringView line)
{
    Fields<N> fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype comma = line.indexOf(u',', start);
        const qsizetype end = comma < 0 ? line.size() : comma;
        if (fields.count < N)
            fields.first[fields.count] = line.sliced(start, end - start);
        ++fields.count;
        if (comma < 0)
            return fields;
        start = comma + 1;
    }
}

// A byte column: decimal digits only, within 64 bits.
[[nodiscard]] std::optional<quint64> parseCount(QStringView text);
// A process id: decimal digits with an optional minus sign, within 32 bits.
[[nodiscard]] std::optional<qint32> parsePid(QStringView text);

// A process label "<name>.<pid>", cut at its last dot (the name may hold dots itself).
struct ProcessLabel
{
    QStringView name;
    qint32 pid = 0;
};
[[nodiscard]] std::optional<ProcessLabel> parseProcessLabel(QStringView label);

} // namespace zoradur::nettop
