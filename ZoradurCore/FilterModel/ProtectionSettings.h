#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

namespace zoradur {

// The person's Protection options as one network's policy carries them: threat, tracker and
// subscribed-list blocking, and the guard on AI coding agents. The checks that hold a flow
// against the Protection index with these options live apart, beside that index
// (ProtectionCheck); the policy only carries and decodes the options.
struct ProtectionSettings
{
    static constexpr quint64 defaultUploadLimit = 10'000'000;

    bool threats = false;
    bool trackers = false;
    bool agentGuard = false;
    // The most an AI agent may upload to one destination that is not exempt.
    quint64 uploadLimit = defaultUploadLimit;
    // Sites allowed back, each a host or domain in normalised form, compared exactly.
    QStringList allowed;
    // The digest of the Protection index the app built for this policy; carried, not read.
    std::optional<QString> digest;
    bool blocklists = false;

    // Any option on.
    [[nodiscard]] bool active() const { return threats || trackers || agentGuard || blocklists; }

    // Whether the text is an allowed entry or lies below one.
    [[nodiscard]] bool allows(const std::optional<QString> &text) const;

    // Each key on its own: a missing key or a value of another type gives that field's
    // default, and no dictionary gives every default.
    [[nodiscard]] static ProtectionSettings
    fromConfiguration(const std::optional<QVariantMap> &dictionary);
    // What the app writes; with every option off, {"threats": false} alone.
    [[nodiscard]] QVariantMap configuration() const;

    bool operator==(const ProtectionSettings &) const = default;
};

} // namespace zoradur
