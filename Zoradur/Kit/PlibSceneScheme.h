#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The rules by which the mascot scene's files are served under the "zoradur-plib" scheme from
// its resource folder: a request path names a file only inside that folder, and a file's
// MIME type comes from its extension.
namespace PlibSceneScheme {

inline constexpr char16_t scheme[] = u"zoradur-plib";

// The file that `requestPath` (a URL path such as "/index.html") names inside `root`, with "."
// and ".." resolved; none when the path leaves the folder or names the folder itself.
std::optional<QString> resolve(const QString &root, const QString &requestPath);

// The MIME type of a file by its extension: "text/javascript" for ".js" always, else the
// type the MIME database names for the extension, else "application/octet-stream".
QString mimeType(const QString &fileName);

} // namespace PlibSceneScheme

} // namespace zoradur
