#pragma once

#include "Agents/AgentConnection.h"
#include "Agents/AgentDetector.h"

#include <QColor>
#include <QString>

#include <optional>

namespace zoradur {

// One agent row as the store has it now, with what the row says and offers. No chat app runs
// on Linux, so a row never asks for the chat app to be reopened.
struct AgentRowModel
{
    enum class Tone { normal, error, attention };
    enum class Control { spinner, connected, button };

    DetectedAgent agent;
    std::optional<AgentConnection> connection;
    bool busy = false;
    std::optional<QString> error;
    bool justConnected = false;

    // What connecting gives this agent.
    [[nodiscard]] QString connectingAdds() const;
    // The line under the name: the error, progress, what is wrong, or what connecting adds.
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] Tone tone() const;
    [[nodiscard]] Control control() const;
    // "Try again", "Update" or "Connect".
    [[nodiscard]] QString buttonTitle() const;
    // In the list the button also offers "Disconnect" once something is connected.
    [[nodiscard]] bool offersDisconnect() const;
    // Fully connected with nothing wrong or going on: the card is tinted.
    [[nodiscard]] bool isConnected() const;

    // The tile of an agent found without an app: a brand symbol and its colour, where the
    // agent has one.
    struct Brand
    {
        QString symbol;
        QColor color;
    };
    [[nodiscard]] static std::optional<Brand> brand(AgentKind kind);
};

} // namespace zoradur
