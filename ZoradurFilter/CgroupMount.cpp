#include "CgroupMount.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace zoradur::CgroupMount {

namespace {

// The kernel writes a space, tab, line feed or backslash of a path as a backslash and three
// octal digits.
QByteArray unescape(QByteArrayView field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2)
            && isOctal(i + 3)) {
            path.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3)
                             | (field[i + 3] - '0')));
            i += 3;
        } else {
            path.append(field[i]);
        }
    }
    return path;
}

} // namespace

std::optional<QString> unifiedRoot(QByteArrayView mountInfo)
{
    // "<id> <parent> <device> <root> <mount point> <options> [<optional>...] - <type> ..."
    const QByteArray text = mountInfo.toByteArray();
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArrayLiteral("-"));
        if (separator < 6 || separator + 1 >= fields.size())
            continue;
        // A mount of a cgroup below the root would count only the processes under it.
        if (fields[separator + 1] == "cgroup2" && fields[3] == "/")
            return QFile::decodeName(unescape(fields[4]));
    }
    return std::nullopt;
}

} // namespace zoradur::CgroupMount
