#pragma once

// The store-file writer, for the sources of TrafficStore that write store files.

#include "Models/LocalFiles.h"
#include "Models/SerialQueue.h"
#include "TrafficStore.h"

#include <QDir>

namespace zoradur {

template<typename T>
void TrafficStore::writeStoreFile(const T &value, const QString &name)
{
    QPointer<TrafficStore> self(this);
    m_deps.writeQueue.async([self, value, path = QDir(m_directory).filePath(name)] {
        Result<QByteArray> bytes = json::encodeBytes(value);
        Result<void> written = bytes ? LocalFiles::writeAtomically(path, *bytes)
                                     : Result<void>::failure(bytes.message());
        if (!written)
            postWriteFailure(self, written.message());
    });
}

} // namespace zoradur
