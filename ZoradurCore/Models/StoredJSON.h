#pragma once

#include "JsonCoding.h"
#include "LocalFiles.h"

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
        // could not be read at all, or could not be moved aside: leave it alone and do not
        // overwrite it
        failed,
    };

    Kind kind = Kind::missing;
    std::optional<T> value;
    QString error; // why it was unreadable or failed

    bool hasValue() const { return kind == Kind::value; }
};

namespace StoredJSON {

// Loads and decodes a store file. With moveAside, a file that does not decode is moved aside
// (LocalFiles::moveAside: logged, and the person told) so the store can start empty without
// destroying the evidence; one that cannot be moved counts as failed, so it is not written
// over either.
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
        if (const Result<MovedAsideFile> moved = LocalFiles::moveAside(path, decoded.message());
            !moved)
            return {Loaded<T>::Kind::failed, std::nullopt, moved.message()};
    }
    return {Loaded<T>::Kind::unreadable, std::nullopt, decoded.message()};
}

} // namespace StoredJSON

} // namespace zoradur
