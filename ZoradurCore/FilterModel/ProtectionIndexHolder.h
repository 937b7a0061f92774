#pragma once

#include "ProtectionIndex.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <mutex>

namespace zoradur {

// The filter's one owner of the Protection index in force and of the file it lives in. A flow
// decision takes the index once and keeps its own reference, so an install while it runs
// cannot pull the mapped bytes from under it.
class ProtectionIndexHolder
{
public:
    // Opens the file when one is there; a missing or refused file leaves the holder without
    // an index, and a damaged file stays where it is until an install replaces it.
    explicit ProtectionIndexHolder(QString file);
    ProtectionIndexHolder(const ProtectionIndexHolder &) = delete;
    ProtectionIndexHolder &operator=(const ProtectionIndexHolder &) = delete;

    const QString &file() const { return m_file; }

    // The index in force, or none.
    [[nodiscard]] std::shared_ptr<const ProtectionIndex> index() const;
    // The digest of the index in force; the empty text when there is none.
    [[nodiscard]] QString digest() const;

    // Checks the image, writes it over the file in one step and makes the file, opened
    // anew, the index in force. False, with the previous index kept, when the image is
    // refused or cannot be written or read back.
    [[nodiscard]] bool install(QByteArrayView data);

private:
    const QString m_file;
    // Guards m_current only; files are read and written outside it.
    mutable std::mutex m_lock;
    std::shared_ptr<const ProtectionIndex> m_current;
    // One install at a time, so that the index in force is always the one in the file.
    std::mutex m_installing;
};

} // namespace zoradur
