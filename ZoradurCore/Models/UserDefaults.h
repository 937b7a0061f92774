#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <mutex>

namespace zoradur {

// A small choice kept in the user defaults, declared once per area with its type and
// default: inline constexpr DefaultsKey<bool> menuBits{"menu.bits", false};
template<typename T>
struct DefaultsKey
{
    const char *name;
    T defaultValue;

    QString key() const { return QString::fromLatin1(name); }
};

// The user defaults: dotted keys in an INI file beside the store files. Safe to read from
// any thread; `changed` is emitted on the thread that wrote.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    QString filePath() const;

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    // Removes every key (the person asked for all of the app's data to go).
    void clear();

    template<typename T>
    T get(const DefaultsKey<T> &key) const
    {
        const QVariant stored = value(key.key());
        if (!stored.isValid() || !stored.canConvert<T>())
            return key.defaultValue;
        return stored.value<T>();
    }

    template<typename T>
    void set(const DefaultsKey<T> &key, const T &newValue)
    {
        setValue(key.key(), QVariant::fromValue(newValue));
    }

Q_SIGNALS:
    void changed(const QString &key);

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace zoradur
