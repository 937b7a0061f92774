#pragma once

#include "Platform/GuestCodeSigning.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <mutex>

namespace zoradur::test {

// Running code as the test declares it, per audit token: its identity, signature information
// and the requirements it meets. Counts the questions, so tests can tell a cached answer.
class FakeGuestCodeSigning final : public GuestCodeSigning
{
public:
    void setIdentity(const QByteArray &token, std::optional<CodeIdentity> identity)
    {
        const std::lock_guard guard(m_lock);
        m_identities.insert(token, identity);
    }
    void setInformation(const QByteArray &token, std::optional<Information> information)
    {
        const std::lock_guard guard(m_lock);
        m_information.insert(token, information);
    }
    // The empty text stands for the validity check without a requirement.
    void satisfy(const QByteArray &token, const QString &requirement)
    {
        const std::lock_guard guard(m_lock);
        m_met.insert(token + '\0' + requirement.toUtf8());
    }
    void refuseRequirements(bool refuse) { m_refuseRequirements = refuse; }
    void setOwnTeam(std::optional<QString> team) { m_ownTeam = std::move(team); }

    std::optional<CodeIdentity> identity(const QByteArray &token) const override
    {
        ++identityLookups;
        const std::lock_guard guard(m_lock);
        return m_identities.value(token);
    }
    std::optional<Information> information(const QByteArray &token) const override
    {
        const std::lock_guard guard(m_lock);
        return m_information.value(token);
    }
    bool satisfies(const QByteArray &token,
                   const std::optional<QString> &requirement) const override
    {
        ++checks;
        const std::lock_guard guard(m_lock);
        return m_met.contains(token + '\0' + requirement.value_or(QString()).toUtf8());
    }
    bool acceptsRequirement(const QString &) const override { return !m_refuseRequirements; }
    std::optional<QString> ownTeam() const override { return m_ownTeam; }

    mutable std::atomic<int> identityLookups = 0;
    mutable std::atomic<int> checks = 0;

private:
    mutable std::mutex m_lock;
    QHash<QByteArray, std::optional<CodeIdentity>> m_identities;
    QHash<QByteArray, std::optional<Information>> m_information;
    QSet<QByteArray> m_met;
    bool m_refuseRequirements = false;
    std::optional<QString> m_ownTeam;
};

} // namespace zoradur::test
