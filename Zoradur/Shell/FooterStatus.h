#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// What the footer button says about the network filter and Protection, and where a click
// leads: the filter's setup, or the recent Protection activity.
namespace FooterStatus {

enum class State { off, needed, filterOn, protected_, attention };

// Protection's status line for the filter's current state, as the Protection monitor gives
// it: a text or none, and whether Protection is in good health.
struct ProtectionLine
{
    std::optional<QString> text{};
    bool healthy = false;
};

struct Inputs
{
    bool sample = false;
    bool filterActive = false;
    bool protectionOn = false;
    ProtectionLine line{};
    bool rulesNeedFilter = false;
};

struct Presentation
{
    QString label;
    QString symbol;
    // Theme's noColor when the button keeps its own colour.
    QColor tint;
    QString tip;
    // A click toggles the activity popover; otherwise it opens the filter's setup.
    bool opensActivity = false;
    // Protection's symbol is drawn smaller.
    double symbolSize = 0;
};

// Only app rules and destination rules need the filter; temporary rules, blocked hosts,
// exceptions and allowed sites do not.
[[nodiscard]] bool rulesNeedFilter(const SavedPreferences &preferences);
[[nodiscard]] State state(const Inputs &inputs);
[[nodiscard]] Presentation present(State state, const Inputs &inputs);

} // namespace FooterStatus

// The footer button's model: fed by its view with the filter's and Protection's state, it
// says what the button shows and does.
class FooterStatusModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sample MEMBER m_sample NOTIFY inputsChanged)
    Q_PROPERTY(bool filterActive MEMBER m_filterActive NOTIFY inputsChanged)
    Q_PROPERTY(bool protectionOn MEMBER m_protectionOn NOTIFY inputsChanged)
    Q_PROPERTY(QString statusLine MEMBER m_statusLine NOTIFY inputsChanged)
    Q_PROPERTY(bool protectionHealthy MEMBER m_protectionHealthy NOTIFY inputsChanged)
    Q_PROPERTY(bool rulesNeedFilter MEMBER m_rulesNeedFilter NOTIFY inputsChanged)
    Q_PROPERTY(QString label READ label NOTIFY inputsChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY inputsChanged)
    Q_PROPERTY(QColor tint READ tint NOTIFY inputsChanged)
    Q_PROPERTY(QString tip READ tip NOTIFY inputsChanged)
    Q_PROPERTY(bool opensActivity READ opensActivity NOTIFY inputsChanged)
    Q_PROPERTY(double symbolSize READ symbolSize NOTIFY inputsChanged)

public:
    explicit FooterStatusModel(QObject *parent = nullptr);

    FooterStatus::Inputs inputs() const;
    FooterStatus::Presentation presentation() const;

    QString label() const { return presentation().label; }
    QString symbol() const { return presentation().symbol; }
    QColor tint() const { return presentation().tint; }
    QString tip() const { return presentation().tip; }
    bool opensActivity() const { return presentation().opensActivity; }
    double symbolSize() const { return presentation().symbolSize; }

Q_SIGNALS:
    void inputsChanged();

private:
    bool m_sample = false;
    bool m_filterActive = false;
    bool m_protectionOn = false;
    QString m_statusLine;
    bool m_protectionHealthy = false;
    bool m_rulesNeedFilter = false;
};

} // namespace zoradur
