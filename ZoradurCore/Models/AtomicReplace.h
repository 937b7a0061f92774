#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace zoradur {

// A file's new contents written beside it, ready to take its place in one rename. The
// temporary file gets its mode before anything is written, so no other user can open it in
// between; one that is never committed is removed again. Use it where something must be
// checked between writing and replacing, or where the mode is not the app's own 0600 rule.
class AtomicReplace
{
public:
    // Writes and syncs `<folder>/.<name>.<random>` beside `path` (links in the folder's path
    // are followed, a link at `path` itself is replaced: pass its target to write through).
    [[nodiscard]] static Result<AtomicReplace> prepare(const QString &path, const QByteArray &bytes,
                                                       mode_t mode);

    AtomicReplace(AtomicReplace &&other) noexcept;
    AtomicReplace &operator=(AtomicReplace &&) = delete;
    AtomicReplace(const AtomicReplace &) = delete;
    AtomicReplace &operator=(const AtomicReplace &) = delete;
    ~AtomicReplace();

    // Moves the new contents into place.
    [[nodiscard]] Result<void> commit();

private:
    AtomicReplace(QString path, QByteArray temporary);

    QString m_path;
    QByteArray m_temporary;
};

} // namespace zoradur
