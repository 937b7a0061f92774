#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// What a finding row shows for its severity and actions, and how a container sums up the
// rows inside it (the worst severity, the number of compact rows).
class Findings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The severity of a finding, ordered fine < caution < problem. The names start in upper
    // case because QML only reaches enumerators that do.
    enum class Severity { Fine = 0, Caution = 1, Problem = 2 };
    Q_ENUM(Severity)

    explicit Findings(QObject *parent = nullptr);

    static std::optional<Severity> severityFromRaw(int raw);
    // Keeps the greatest severity: an absent value changes nothing.
    static std::optional<Severity> combineWorst(std::optional<Severity> current,
                                                std::optional<Severity> child);
    static std::optional<Severity> worst(const QList<Severity> &severities);

    static QColor dotColor(Severity severity, bool compact);
    Q_INVOKABLE static QColor dotColor(int severity, bool compact);
    // The compact row's tip: detail and help, leaving out absent or empty ones, joined by a
    // blank line.
    Q_INVOKABLE static QString compactTip(const QString &detail, const QString &help);
    // Buttons in the header line: the one action when there is at most one, else none.
    Q_INVOKABLE static int headerActionCount(int actionCount);
    // Buttons on the second line: the first two when there are two or more, else none.
    Q_INVOKABLE static int lineActionCount(int actionCount);
    // The worst of the given raw severities, or -1 for none.
    Q_INVOKABLE static int worstOf(const QList<int> &severities);
};

using FindingSeverity = Findings::Severity;

} // namespace zoradur
