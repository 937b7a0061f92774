#pragma once

#include "Platform/FilterPreferences.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QTimer>

#include <chrono>
#include <optional>

namespace zoradur {

class FilterServiceClient;

// The filter configuration kept by the filter process, asked for over its service. The
// filter rewrites a notice beside its socket whenever the stored configuration changes
// (FilterConfigurationNotice); a notice of another process's change, once the folder has
// been quiet for `settle`, is announced as configurationChanged. Changes made through this
// process are not: their own completions report them.
class LinuxFilterPreferences final : public FilterPreferences
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultSettle{200};

    // The client must outlive this object.
    explicit LinuxFilterPreferences(const FilterServiceClient &client, QObject *parent = nullptr,
                                    std::chrono::milliseconds settle = defaultSettle);

    void load(QObject *context, LoadDone done) override;
    void save(const QVariantMap &vendorConfiguration, bool enabled, QObject *context,
              Done done) override;
    void remove(QObject *context, Done done) override;

private:
    void watch();
    void readNotice();

    const FilterServiceClient &m_client;
    const QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    // The notice last read; a change is announced only when the notice differs from it.
    std::optional<QByteArray> m_lastNotice;
};

} // namespace zoradur
