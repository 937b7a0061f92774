#include "SpeechSynthesizer.h"

#ifdef ZORADUR_TEXT_TO_SPEECH
#include <QTextToSpeech>
#endif


namespace zoradur {

#ifdef ZORADUR_TEXT_TO_SPEECH

struct DesktopSpeechSynthesizer::Engine
{
    // The default engine (the speech dispatcher on Linux desktops).
    QTextToSpeech speech;

    bool ready() const { return speech.state() != QTextToSpeech::Error; }
};

#else

// Built without text to speech: there is no voice.
struct DesktopSpeechSynthesizer::Engine
{
    bool ready() const { return false; }
};

#endif

DesktopSpeechSynthesizer::DesktopSpeechSynthesizer() = default;

DesktopSpeechSynthesizer::~DesktopSpeechSynthesizer() = default;

DesktopSpeechSynthesizer::Engine &DesktopSpeechSynthesizer::engine() const
{
    if (!m_engine)
        m_engine = std::make_unique<Engine>();
    return *m_engine;
}

bool DesktopSpeechSynthesizer::isAvailable() const
{
    return engine().ready();
}

void DesktopSpeechSynthesizer::speak([[maybe_unused]] const QString &text)
{
#ifdef ZORADUR_TEXT_TO_SPEECH
    Engine &voice = engine();
    if (!voice.ready())
        return;
    voice.speech.stop();
    voice.speech.say(text);
#endif
}

void DesktopSpeechSynthesizer::stop()
{
#ifdef ZORADUR_TEXT_TO_SPEECH
    // Nothing was ever said when there is no engine yet.
    if (m_engine && m_engine->ready())
        m_engine->speech.stop();
#endif
}

} // namespace zoradur
