#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

class UserDefaults;

// How the app's icon looks: the installed icon, a light or dark tile, or one that follows the
// desktop's appearance. Kept under "appIcon" as the raw value; anything else means `zoradur`.
enum class AppIconChoice { zoradur, system, light, dark };

namespace AppIcons {

inline constexpr AppIconChoice allChoices[] = {AppIconChoice::zoradur, AppIconChoice::system,
                                               AppIconChoice::light, AppIconChoice::dark};

[[nodiscard]] QString rawValue(AppIconChoice choice);
[[nodiscard]] QString title(AppIconChoice choice);
[[nodiscard]] AppIconChoice storedChoice(const UserDefaults &defaults);
// The icon to show: "zoradur", "light", "dark", "system.light" or "system.dark".
[[nodiscard]] QString iconKey(AppIconChoice choice, bool looksDark);

// The tile colour of the installed icon (co.orvel.zoradur.svg), under a white figure.
[[nodiscard]] QColor zoradurTileColor();

// The tile drawn for a key, 1024 by 1024 with its shadow; none for "zoradur", whose icon is
// the one installed with the app.
[[nodiscard]] std::optional<QImage> drawIcon(const QString &key);
// The picker's square preview of a tile colour and figure colour, without shadow.
[[nodiscard]] QImage drawTile(QSize size, QColor tile, QColor figure);

} // namespace AppIcons

// The picker's side of the choice: the stored raw value, written back when a tile is chosen,
// and each choice's title and preview colours.
class AppIconSetting : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.appIcon")
    Q_PROPERTY(QString choice READ choice WRITE setChoice NOTIFY choiceChanged)
    Q_PROPERTY(QStringList choices READ choices CONSTANT)

public:
    explicit AppIconSetting(UserDefaults &defaults, QObject *parent = nullptr);

    QString choice() const;
    void setChoice(const QString &rawValue);
    QStringList choices() const;

    Q_INVOKABLE QString title(const QString &rawValue) const;
    // The tile's colour and the figure's; `system` previews its light half first.
    Q_INVOKABLE QColor tileColor(const QString &rawValue, bool darkHalf = false) const;
    Q_INVOKABLE QColor figureColor(const QString &rawValue, bool darkHalf = false) const;

Q_SIGNALS:
    void choiceChanged();

private:
    UserDefaults &m_defaults;
};

// Applies the chosen icon to the app's windows whenever the choice or the appearance changes,
// drawing it again only when the icon to show is another.
class AppIconController : public QObject
{
    Q_OBJECT

public:
    // Sets the icon image; an empty image brings back the installed icon.
    using IconSink = std::function<void(const std::optional<QImage> &image)>;

    AppIconController(UserDefaults &defaults, std::function<bool()> looksDark, IconSink sink,
                      QObject *parent = nullptr);

    void apply();
    // Re-applies on every change of the defaults and of the application's palette (the
    // desktop's appearance); installs its observers once.
    void observe();

    const std::optional<QString> &shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UserDefaults &m_defaults;
    std::function<bool()> m_looksDark;
    IconSink m_sink;
    std::optional<QString> m_shown;
    bool m_observing = false;
};

} // namespace zoradur
