#pragma once

// The store-file writer, for the sources of TrafficStore that write store files.

#include "Models/LocalFiles.h"
#include "Models/SerialQueue.h"
#include "Models/StoredJSON.h"
#include "TrafficStore.h"

#include <QCoreApplication>
#include <QDir>

namespace zoradur {

template<typename T>
void TrafficStore::writeStoreFile(const T &value, const QString &name)
{
    if (m_unreadableFiles.contains(name)) {
        reportWriteFailure(QCoreApplication::translate("TrafficStore",
                                                       "%1 could not be read, so it was left "
                                                       "unchanged.")
                                   .arg(name));
        return;
    }
    QPointer<TrafficStore> self(this);
    m_deps.writeQueue.async([self, value, path = QDir(m_directory).filePath(name)] {
        Result<QByteArray> bytes = json::encodeBytes(value);
        Result<void> written = bytes ? LocalFiles::writeAtomically(path, *bytes)
                                     : Result<void>::failure(bytes.message());
        if (!written)
            postWriteFailure(self, written.message());
    });
}

template<typename T>
std::optional<T> TrafficStore::loadStoreFile(const QString &name, bool moveAside)
{
    Loaded<T> loaded = StoredJSON::load<T>(QDir(m_directory).filePath(name), moveAside);
    if (loaded.kind == Loaded<T>::Kind::failed)
        m_unreadableFiles.insert(name);
    return std::move(loaded.value);
}

} // namespace zoradur
