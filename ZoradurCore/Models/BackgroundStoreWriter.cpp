#include "BackgroundStoreWriter.h"

#include "LocalFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

BackgroundStoreWriter::BackgroundStoreWriter()
    : m_queue(u"co.orvel.zoradur.store-writer"_s)
{
}

void BackgroundStoreWriter::write(const QString &path, Options options, Producer data,
                                  ErrorHandler onError)
{
    const QUuid token = QUuid::createUuid();
    {
        std::lock_guard lock(m_mutex);
        m_pending.insert(path, token);
    }
    m_queue.async([this, path, token, options, data = std::move(data),
                   onError = std::move(onError)] {
        const auto report = [&](const QString &message) {
            if (onError)
                onError(message);
        };
        // A newer request for the same path owns the entry; this one has nothing to do.
        if (!isLatest(path, token))
            return;
        if (options.createDirectory) {
            if (const Result<void> made = Paths::ensureFolder(QFileInfo(path).absolutePath());
                !made) {
                report(made.message());
                finish(path, token);
                return;
            }
        }
        const Result<QByteArray> bytes = data();
        if (!bytes) {
            report(bytes.message());
            finish(path, token);
            return;
        }
        // Producing the bytes may take a while; a request that arrived meanwhile wins.
        if (!isLatest(path, token)) {
            finish(path, token);
            return;
        }
        const Result<void> written = LocalFiles::writeAtomically(
                path, *bytes, options.permissions.value_or(Paths::filePermissions));
        if (!written)
            report(written.message());
        finish(path, token);
    });
}

void BackgroundStoreWriter::flush()
{
    m_queue.drain();
}

bool BackgroundStoreWriter::isLatest(const QString &path, const QUuid &token)
{
    std::lock_guard lock(m_mutex);
    return m_pending.value(path) == token;
}

void BackgroundStoreWriter::finish(const QString &path, const QUuid &token)
{
    std::lock_guard lock(m_mutex);
    if (m_pending.value(path) == token)
        m_pending.remove(path);
}

} // namespace zoradur
