#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The mascot's look for QML: the mood a connection health gives the face, and the paths of
// the face and the outline at a size.
class Plib : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // A connection health, or Absent before any verdict exists. Upper-case names, as QML
    // reaches no others.
    enum class Health { Absent, Good, Degraded, Poor, Unknown };
    Q_ENUM(Health)

    struct Mood
    {
        QString label;
        QColor head;
        bool frown = false;

        bool operator==(const Mood &) const = default;
    };

    explicit Plib(QObject *parent = nullptr);

    static Mood mood(Health health);

    Q_INVOKABLE static QString moodLabel(int health);
    Q_INVOKABLE static QColor headColor(int health);
    Q_INVOKABLE static bool frowns(int health);
    Q_INVOKABLE static QString headPath(double width, double height);
    Q_INVOKABLE static QString eyesPath(double width, double height);
    Q_INVOKABLE static QString mouthPath(double width, double height, bool frown);
    Q_INVOKABLE static double mouthWidth(double width, double height);
    Q_INVOKABLE static QString shapePath(double width, double height);
};

} // namespace zoradur
