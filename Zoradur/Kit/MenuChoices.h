#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The rows of a pull-down menu as a view model decides them: a title, a divider, whether the
// row can be chosen, and the action id the view model runs when it is chosen. Menus that
// depend on what they are opened on (a split button's caret) read one of these, so what a menu
// offers is tested without drawing it.
class MenuChoices : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made and filled by view models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Choice
    {
        QString title;
        bool divider = false;
        bool enabled = true;
        QString action;

        // A divider line between groups of rows; it cannot be chosen.
        [[nodiscard]] static Choice line() { return {QString(), true, false, QString()}; }

        bool operator==(const Choice &) const = default;
    };

    enum Role { TitleRole = Qt::UserRole + 1, DividerRole, EnabledRole, ActionRole };

    explicit MenuChoices(QObject *parent = nullptr);

    const QList<Choice> &choices() const { return m_choices; }
    // Replaces the rows; the views hear of it only when they differ.
    void setChoices(QList<Choice> choices);
    int count() const { return int(m_choices.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QList<Choice> m_choices;
};

} // namespace zoradur
