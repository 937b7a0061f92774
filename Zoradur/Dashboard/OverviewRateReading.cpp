#include "OverviewRateReading.h"

#include "Kit/SourceBinding.h"

#include "Models/TrafficFormat.h"

namespace zoradur {

OverviewRateReading::OverviewRateReading(QObject *parent)
    : QObject(parent)
{
}

void OverviewRateReading::setStore(TrafficStore *store)
{
    if (!rebindSource(this, m_store, store, &TrafficStore::ratesChanged,
                      &OverviewRateReading::refresh))
        return;
    Q_EMIT storeChanged();
    refresh();
}

void OverviewRateReading::setDefaults(UserDefaults *defaults)
{
    if (m_defaults == defaults)
        return;
    if (m_defaults)
        disconnect(m_defaults, nullptr, this, nullptr);
    m_defaults = defaults;
    if (m_defaults) {
        connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
            if (key == TrafficFormat::menuBitsKey.key())
                refresh();
        });
    }
    Q_EMIT defaultsChanged();
    refresh();
}

void OverviewRateReading::setDownload(bool download)
{
    if (m_download == download)
        return;
    m_download = download;
    Q_EMIT downloadChanged();
    refresh();
}

void OverviewRateReading::refresh()
{
    QString text;
    QList<double> history;
    if (m_store && m_defaults) {
        const double rate = m_download ? m_store->download() : m_store->upload();
        history = m_download ? m_store->downloadHistory() : m_store->uploadHistory();
        text = TrafficFormat::rate(rate, *m_defaults);
    }
    if (text == m_rateText && history == m_history)
        return;
    m_rateText = text;
    m_history = history;
    Q_EMIT readingChanged();
}

} // namespace zoradur
