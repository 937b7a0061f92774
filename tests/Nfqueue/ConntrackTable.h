#pragma once

namespace zoradur::test {

// The kernel's connection tracking, for tests that end a tracked connection as its timeout
// would.
namespace ConntrackTable {

// Removes the entry of a connected IPv4 socket's connection, as the socket opened it.
// Returns whether the kernel removed one.
bool remove(int family, int protocol, int socket);

} // namespace ConntrackTable

} // namespace zoradur::test
