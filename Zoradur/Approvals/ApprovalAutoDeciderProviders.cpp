// The decider's models and the person's key for the remote one: whether the chosen model can
// answer, and the key kept only in the keychain. The key itself is never logged or kept here.

#include "ApprovalAutoDecider.h"

#include "Platform/Keychain.h"

#include <QCoreApplication>
#include <QPointer>

namespace zoradur {

namespace {

QString service()
{
    return QString::fromLatin1(DeciderProviders::keychainService);
}

QString account()
{
    return QString::fromLatin1(DeciderProviders::keychainAccount);
}

} // namespace

std::optional<QString> ApprovalAutoDecider::unavailableReason() const
{
    if (!DeciderProviders::needsKey(m_provider))
        return DeciderProviders::unavailableReason(m_provider);
    // A keychain that cannot be reached says why; the person cannot add a key there either.
    if (m_keychainError)
        return m_keychainError;
    if (hasOpenRouterKey())
        return std::nullopt;
    // The keychain is asked the first time it matters, not at launch, where a locked keyring
    // would ask for its password out of the blue. Until it answers there counts as no key.
    if (!m_cachedHasOpenRouterKey && !m_readingKey)
        QMetaObject::invokeMethod(const_cast<ApprovalAutoDecider *>(this),
                                  &ApprovalAutoDecider::readKeyPresence, Qt::QueuedConnection);
    //: Decide for me: no API key
    return QCoreApplication::translate("ApprovalAutoDecider", "Add your OpenRouter key to use it.");
}

bool ApprovalAutoDecider::mayAskService() const
{
    // While the cache is unknown the service is asked anyway: it reads the key itself and asks
    // nothing without one.
    return DeciderProviders::needsKey(m_provider) && !m_keychainError
        && m_cachedHasOpenRouterKey.value_or(true);
}

void ApprovalAutoDecider::openRouterKey(std::function<void(std::optional<QString>)> done)
{
    m_keychain.readPassword(service(), account(), this,
                            [done = std::move(done)](Result<std::optional<QString>> key) {
                                done(key ? *key : std::nullopt);
                            });
}

void ApprovalAutoDecider::setOpenRouterKey(const std::optional<QString> &key,
                                           std::function<void(bool)> done)
{
    const QString trimmed = key ? key->trimmed() : QString();
    QPointer<ApprovalAutoDecider> self(this);
    // The outcome of the whole change: the cache follows what the keychain now holds, and a
    // failure stays in the last error for the settings to show.
    const auto settle = [self, done](Result<void> outcome, bool stored) {
        if (!self)
            return;
        if (outcome) {
            self->setKeychainError(std::nullopt);
            self->setCachedHasKey(stored);
            self->setLastError(std::nullopt);
        } else {
            self->setLastError(outcome.message());
            // Whether an old key survived is the keychain's to say.
            self->setCachedHasKey(std::nullopt);
            self->readKeyPresence();
        }
        if (done)
            done(bool(outcome));
    };
    m_keychain.deletePassword(
        service(), account(), this, [self, trimmed, settle](Result<void> removed) {
            if (!self)
                return;
            if (!removed || trimmed.isEmpty())
                return settle(removed, false);
            self->m_keychain.writePassword(service(), account(), trimmed, self,
                                           [settle](Result<void> written) {
                                               settle(written, bool(written));
                                           });
        });
}

void ApprovalAutoDecider::readKeyPresence()
{
    if (m_readingKey)
        return;
    m_readingKey = true;
    QPointer<ApprovalAutoDecider> self(this);
    m_keychain.readPassword(service(), account(), this,
                            [self](Result<std::optional<QString>> key) {
                                if (!self)
                                    return;
                                self->m_readingKey = false;
                                if (!key) {
                                    self->setKeychainError(key.message());
                                    self->setCachedHasKey(false);
                                    return;
                                }
                                self->setKeychainError(std::nullopt);
                                self->setCachedHasKey(*key && !(*key)->isEmpty());
                            });
}

void ApprovalAutoDecider::setCachedHasKey(std::optional<bool> has)
{
    const bool before = hasOpenRouterKey();
    m_cachedHasOpenRouterKey = has;
    if (hasOpenRouterKey() == before)
        return;
    Q_EMIT hasOpenRouterKeyChanged();
    Q_EMIT unavailableReasonChanged();
}

void ApprovalAutoDecider::setKeychainError(const std::optional<QString> &error)
{
    if (m_keychainError == error)
        return;
    m_keychainError = error;
    Q_EMIT unavailableReasonChanged();
}

} // namespace zoradur
