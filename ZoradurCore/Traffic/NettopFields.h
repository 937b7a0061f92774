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

// Rows are short: a plain loop beats the general character search, whose set-up dominates
// on a few dozen characters.
template<qsizetype N>
Fields<N> splitFields(QStringView line)
{
    Fields<N> fields;
    const QChar *const begin = line.data();
    const QChar *const end = begin + line.size();
    const QChar *fieldStart = begin;
    for (const QChar *c = begin;; ++c) {
        if (c != end && *c != u',')
            continue;
        if (fields.count < N)
            fields.first[fields.count] = QStringView(fieldStart, c);
        ++fields.count;
        if (c == end)
            return fields;
        fieldStart = c + 1;
    }
}

// A row of the sampled table cut in one pass: its first four fields, where the socket mark
// "<->" first occurs, and whether it is a header (it holds ",bytes_in,bytes_out,").
struct RowScan
{
    Fields<4> fields;
    qsizetype socketMark = -1;
    bool isHeader = false;
};
[[nodiscard]] RowScan scanRow(QStringView line);

// Where `mark` first occurs in `text`, or -1. Rows are short, so a plain loop is faster here
// than the general substring search.
[[nodiscard]] qsizetype indexOfMark(QStringView text, QStringView mark);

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
