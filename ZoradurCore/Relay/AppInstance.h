#pragma once

#include <QString>

namespace zoradur {

// The running app of one user and data folder, as other processes of that user find it: the
// app listens on a private local socket (a second launch hands it its links there), and a
// process whose peer on that socket runs as the same user is that user's app.
namespace AppInstance {

// The socket of the app that keeps its files in this folder, in the user's runtime folder.
// Apps with different data folders (a test run beside the person's app) are different apps.
[[nodiscard]] QString socketPath(const QString &dataFolder);

// Whether the socket answers from a process of this user: the socket's folder is the user's
// and private, a connection is accepted, and the kernel names this user as its peer. Nothing
// is sent; the connection is closed at once.
[[nodiscard]] bool answers(const QString &socketPath);

// The app of this data folder runs.
[[nodiscard]] bool isRunning(const QString &dataFolder);

} // namespace AppInstance

} // namespace zoradur
