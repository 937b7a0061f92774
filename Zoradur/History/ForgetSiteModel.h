#pragma once

#include "FilterControl/HistoryForgetting.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The "Forget a site" settings row: the typed site, with or without its subdomains, is
// forgotten from every kind of history at once, without a confirmation. The row's detail
// says what the last attempt did until the next one.
class ForgetSiteModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::HistoryForgetting *forgetting MEMBER m_forgetting NOTIFY forgettingChanged
                   REQUIRED)
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(bool subdomains READ subdomains WRITE setSubdomains NOTIFY subdomainsChanged)
    // The typed text reads as a site.
    Q_PROPERTY(bool canForget READ canForget NOTIFY hostChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY noticeChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    explicit ForgetSiteModel(QObject *parent = nullptr);

    QString host() const { return m_host; }
    void setHost(const QString &host);
    bool subdomains() const { return m_subdomains; }
    void setSubdomains(bool subdomains);
    bool canForget() const;
    QString notice() const { return m_notice; }
    QString detail() const;

    // The button and Return: nothing happens while the text is no site.
    Q_INVOKABLE void forget();

Q_SIGNALS:
    void forgettingChanged();
    void hostChanged();
    void subdomainsChanged();
    void noticeChanged();

private:
    void setNotice(const QString &notice);

    HistoryForgetting *m_forgetting = nullptr;
    QString m_host;
    bool m_subdomains = true;
    QString m_notice;
};

} // namespace zoradur
