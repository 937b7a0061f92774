#pragma once

#include "FilterModel/NewAppSighting.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace zoradur {

class Paths;
struct SavedPreferences;

// The app's own list of apps that connected without a rule while new apps are allowed and
// listed: one item per app, newest first, forgotten after 30 days, at most 200, and never
// again once the person marked the app reviewed. Kept in "new-apps.json"; main thread only.
class NewAppReview : public QObject
{
    Q_OBJECT

public:
    static constexpr double keptSeconds = 2'592'000.0; // 30 days
    static constexpr qsizetype maximumItems = 200;
    static constexpr qsizetype maximumDestinations = 5;
    static constexpr qsizetype maximumDismissals = 500;
    static constexpr auto fileName = "new-apps.json";

    // The stored form; dates in ISO-8601 whole seconds.
    struct Saved
    {
        QList<NewAppSighting> items;
        QMap<QString, Date> dismissed;

        bool operator==(const Saved &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"items", self.items);
            visit(u"dismissed", self.dismissed);
        }
    };

    // Reads the file at once. A file that does not decode is moved aside (with "corrupt" in
    // its name) when `moveAside` is set, so the next save does not overwrite what the person
    // had; one that cannot be read is never overwritten.
    NewAppReview(QString file, bool moveAside, QObject *parent = nullptr);

    // "new-apps.json" in the application's folder.
    [[nodiscard]] static QString defaultFile(const Paths &paths);

    const QList<NewAppSighting> &items() const { return m_items; }
    const QMap<QString, Date> &dismissed() const { return m_dismissed; }
    const QString &file() const { return m_file; }

    void merge(const QList<NewAppSighting> &sightings, Date now);
    void dismiss(const QString &appKey, Date date);
    void clear();
    // The items whose app has no rule in the active profile, in list order.
    [[nodiscard]] QList<NewAppSighting> withoutRule(const SavedPreferences &preferences) const;
    void save();

Q_SIGNALS:
    void itemsChanged();

private:
    void setItems(QList<NewAppSighting> items);

    QString m_file;
    QList<NewAppSighting> m_items;
    QMap<QString, Date> m_dismissed;
    bool m_mayWrite = true;
};

} // namespace zoradur
