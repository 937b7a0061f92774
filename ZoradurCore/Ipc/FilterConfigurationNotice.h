#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// A file beside the filter's socket that the filter rewrites each time its stored
// configuration changes, so that the apps see changes that other processes made: the
// filter's state folder is closed to them. It names the process whose request made the
// change, so an app can tell its own changes from others'.
namespace FilterConfigurationNotice {

inline constexpr char16_t fileName[] = u"filter-configuration.changed";

struct Notice
{
    // The process whose request made the change; zero when the filter could not tell.
    qint64 changedBy = 0;
    // The whole notice: it differs from one change to the next.
    QByteArray text;

    bool operator==(const Notice &) const = default;
};

// Replaces the notice in the folder with one for a new change, readable by every local user.
[[nodiscard]] Result<void> post(const QString &folder, qint64 changedBy);
// The notice in the folder; none when there is none or it cannot be read.
[[nodiscard]] std::optional<Notice> read(const QString &folder);
// A notice from its bytes; none unless they are one short line as post() writes it.
[[nodiscard]] std::optional<Notice> parse(const QByteArray &text);

} // namespace FilterConfigurationNotice

} // namespace zoradur
