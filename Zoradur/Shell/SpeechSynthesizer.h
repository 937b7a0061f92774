#pragma once

#include <QString>

#include <memory>

namespace zoradur {

// Says short texts aloud at the desktop's default rate, one at a time: a new text cuts the
// one being spoken. Where no voice is available nothing is said.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;
    virtual void speak(const QString &text) = 0;
    // Stops at once.
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isAvailable() const = 0;
};

// The desktop's speech service through Qt's text to speech, made on first use.
class DesktopSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    DesktopSpeechSynthesizer();
    ~DesktopSpeechSynthesizer() override;

    void speak(const QString &text) override;
    void stop() override;
    bool isAvailable() const override;

private:
    struct Engine;
    Engine &engine() const;

    mutable std::unique_ptr<Engine> m_engine;
};

} // namespace zoradur
