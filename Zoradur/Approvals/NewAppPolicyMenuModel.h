#pragma once

#include "ApprovalContext.h"
#include "NewAppMode.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The four new-app policies as the menu's rows: symbol, title, short line, detail, colour,
// whether it is the active profile's, and the core's name for screen readers.
class NewAppModeRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the new-app policy menu's model")

public:
    enum Role {
        SymbolRole = Qt::UserRole + 1,
        TitleRole,
        ShortLineRole,
        DetailRole,
        TintRole,
        CurrentRole,
        AccessibleLabelRole
    };

    explicit NewAppModeRows(QObject *parent = nullptr);

    void setCurrent(NewAppMode current);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    NewAppMode m_current = NewAppMode::allow;
};

// The capsule in the app list's header that shows how the active profile treats new apps, and
// its popover: the four policies, "Allow Apple software" (only where the platform has such
// software), and a way to the filter's switch while the filter is off. It writes the profile's
// own options through the traffic store.
class NewAppPolicyMenuModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::ApprovalContext *context READ context WRITE setContext NOTIFY
                   contextChanged REQUIRED)
    Q_PROPERTY(bool unrestricted READ unrestricted NOTIFY changed)
    Q_PROPERTY(QString capsuleSymbol READ capsuleSymbol NOTIFY changed)
    Q_PROPERTY(QString capsuleTitle READ capsuleTitle NOTIFY changed)
    Q_PROPERTY(QColor capsuleColor READ capsuleColor NOTIFY changed)
    Q_PROPERTY(QString hoverTip READ hoverTip NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(zoradur::NewAppModeRows *modes READ modes CONSTANT)
    Q_PROPERTY(bool showsAppleSoftware READ showsAppleSoftware CONSTANT)
    Q_PROPERTY(bool allowsApple READ allowsApple NOTIFY changed)
    Q_PROPERTY(bool filterActive READ filterActive NOTIFY changed)

public:
    explicit NewAppPolicyMenuModel(QObject *parent = nullptr);

    ApprovalContext *context() const { return m_context; }
    void setContext(ApprovalContext *context);

    bool unrestricted() const;
    NewAppMode current() const;
    QString capsuleSymbol() const;
    // The capsule's text and its spoken value.
    QString capsuleTitle() const;
    QColor capsuleColor() const;
    QString hoverTip() const;
    QString header() const;
    NewAppModeRows *modes() const { return m_modes; }
    bool showsAppleSoftware() const;
    bool allowsApple() const;
    bool filterActive() const;

    // A mode row, by its place: kept as the profile's own option, also when it is the mode
    // the profile had already.
    Q_INVOKABLE void choose(int row);
    Q_INVOKABLE void setAllowsApple(bool allowed);
    // The filter is off: Settings at the filter's switch.
    Q_INVOKABLE void openFilterSettings();

Q_SIGNALS:
    void contextChanged();
    void changed();

private:
    void refresh();
    QString activeProfile() const;

    QPointer<ApprovalContext> m_context;
    NewAppModeRows *m_modes;
};

} // namespace zoradur
