#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// What the searchable picker shows: the trigger's title, whether the list gets a search field,
// the rows that match the search with their corner radii, and how tall the scrolling list is.
// The picker is generic over its values: `options` is a list of {value, title} objects, and a
// value is compared with the selection by equality.
class PickerModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(
        QString searchPrompt READ searchPrompt WRITE setSearchPrompt NOTIFY searchPromptChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(QString promptText READ promptText NOTIFY stateChanged)
    Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY stateChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY stateChanged)
    Q_PROPERTY(double listHeight READ listHeight NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)

public:
    struct Option
    {
        QVariant value;
        QString title;
    };

    enum Role {
        TitleRole = Qt::UserRole + 1,
        ValueRole,
        SelectedRole,
        TopRadiusRole,
        BottomRadiusRole
    };

    static constexpr qsizetype searchThreshold = 11;
    static constexpr double rowHeight = 28;
    static constexpr double maximumListHeight = 280;

    explicit PickerModel(QObject *parent = nullptr);

    // The pure rules, usable without a model.
    static QString promptFor(const QString &searchPrompt, qsizetype optionCount);
    static QList<qsizetype> filtered(const QList<Option> &options, const QString &search);
    static QString titleOf(const QList<Option> &options, const QVariant &selection);
    static double listHeightFor(qsizetype rowCount);
    // Top and bottom corner radii of the row at `index` of `count` filtered rows.
    static std::pair<double, double> cornerRadii(qsizetype index, qsizetype count, bool withSearch);

    QVariantList options() const;
    void setOptions(const QVariantList &options);
    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    QString searchPrompt() const { return m_searchPrompt; }
    void setSearchPrompt(const QString &prompt);
    QString search() const { return m_search; }
    void setSearch(const QString &search);

    QString promptText() const;
    bool showsSearch() const { return !promptText().isEmpty(); }
    QString selectedTitle() const;
    bool showsNoResults() const;
    double listHeight() const;
    int count() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void optionsChanged();
    void selectionChanged();
    void searchPromptChanged();
    void searchChanged();
    void stateChanged();

private:
    void refilter();

    QList<Option> m_options;
    QVariant m_selection;
    QString m_searchPrompt;
    QString m_search;
    QList<qsizetype> m_rows;
};

} // namespace zoradur
