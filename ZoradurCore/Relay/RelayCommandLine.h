#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <span>

namespace zoradur {

// How the command-line tool sends a relayed verb: its words joined with "|" into the request
// text, and how long it waits for the app's answer. One row per relayed verb; the waits
// cover what the app does before it answers (a Wi-Fi scan retries, a check measures).
namespace RelayCommandLine {

struct Verb
{
    QStringView name;
    std::chrono::seconds timeout;
};

[[nodiscard]] std::span<const Verb> verbs();
// The row of a relayed verb; none for any other word.
[[nodiscard]] std::optional<Verb> verb(QStringView name);
// The verb and its arguments as one request: "decide", "block", "com.example", "hour,domain"
// give "decide|block|com.example|hour,domain".
[[nodiscard]] QString requestText(const QStringList &words);

} // namespace RelayCommandLine

} // namespace zoradur
