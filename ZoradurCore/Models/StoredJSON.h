#pragma once

#include "JsonCoding.h"
#include "LocalFiles.h"

#include <QFile>

#include <optional>

namespace zoradur {

// The outcome of loading one JSON store file.
template<typename T>
struct Loaded
{
    enum class Kind {
        value, // decoded
        missing, // no such file
        unreadable, // present but does not decode (moved aside when the loader may)
        failed, // could not be read at all: leave it alone and do not overwrite it
    };

    Kind kind = Kind::missing;
    std::optional<T> value;
    QString error; // why it was unreadable or failed

    bool hasValue() const { return kind == Kind::value; }
};

namespace StoredJSON {

// Where a file that fails to decode is moved: the same name with ".corrupt" added.
inline QString corruptPath(const QString &path)
{
    return path + QStringLiteral(".corrupt");
}

// Loads and decodes a store file. With moveAside, a file that does not decode replaces any
// earlier "<name>.corrupt" so the store can start empty without destroying the evidence.
template<typename T>
Loaded<T> load(const QString &path, bool moveAside, json::Context context = {})
{
    const FileRead read = LocalFiles::read(path);
    if (read.status == FileRead::Status::missing)
        return {Loaded<T>::Kind::missing, std::nullopt, {}};
    if (read.status == FileRead::Status::failed)
        return {Loaded<T>::Kind::failed, std::nullopt, read.error};
    Result<T> decoded = json::decodeBytes<T>(read.bytes, context);
    if (decoded)
        return {Loaded<T>::Kind::value, std::move(decoded).value(), {}};
    if (moveAside) {
        const QString aside = corruptPath(path);
        QFile::remove(aside);
        QFile::rename(path, aside);
    }
    return {Loaded<T>::Kind::unreadable, std::nullopt, decoded.message()};
}

} // namespace StoredJSON

} // namespace zoradur
