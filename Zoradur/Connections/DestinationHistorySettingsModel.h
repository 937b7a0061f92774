#pragma once

#include "FilterControl/DestinationHistorySettings.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "Traffic/TrafficStore.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The destination history's settings group: what is recorded (off, the apps the person
// chooses, every app but browsers and system components) and how much is kept.
class DestinationHistorySettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged REQUIRED)
    Q_PROPERTY(zoradur::DestinationHistoryStore *history READ history WRITE setHistory NOTIFY
                   inputsChanged REQUIRED)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QString keepDetail READ keepDetail NOTIFY changed)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY changed)

public:
    enum class Mode { Off, Chosen, All };
    Q_ENUM(Mode)

    explicit DestinationHistorySettingsModel(QObject *parent = nullptr);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    DestinationHistoryStore *history() const { return m_history; }
    void setHistory(DestinationHistoryStore *history);

    Mode mode() const { return modeOf(stored()); }
    void setMode(Mode mode);
    QString keepDetail() const { return keepDetail(stored()); }
    QString sizeLine() const;

    [[nodiscard]] static Mode modeOf(const std::optional<DestinationHistorySettings> &settings);
    // The stored value after choosing `mode`: off drops both lists, the chosen apps drop the
    // excluded ones, every app keeps both.
    [[nodiscard]] static std::optional<DestinationHistorySettings>
    withMode(std::optional<DestinationHistorySettings> settings, Mode mode);
    [[nodiscard]] static QString keepDetail(const std::optional<DestinationHistorySettings> &settings);

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    std::optional<DestinationHistorySettings> stored() const;

    QPointer<TrafficStore> m_store;
    QPointer<DestinationHistoryStore> m_history;
};

} // namespace zoradur
