#pragma once

#include <QList>

#include <functional>

namespace zoradur {

// Keeps the computer (and, when asked, its display) from idle sleep for as long as it lives:
// the grants the system gave, each given back once, by `release` or when the object goes.
// Made by PowerAssertions, only when at least one grant was given.
class SleepAssertion
{
public:
    using Grant = std::function<void()>; // gives one grant back

    explicit SleepAssertion(QList<Grant> grants);
    ~SleepAssertion();
    SleepAssertion(const SleepAssertion &) = delete;
    SleepAssertion &operator=(const SleepAssertion &) = delete;

    // Gives every grant back; a second call does nothing.
    void release();
    // The grants still held.
    qsizetype count() const { return m_grants.size(); }

private:
    QList<Grant> m_grants;
};

} // namespace zoradur
