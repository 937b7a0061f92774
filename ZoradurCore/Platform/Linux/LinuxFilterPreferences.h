#pragma once

#include "Platform/FilterPreferences.h"

namespace zoradur {

class FilterServiceClient;

// The filter configuration kept by the filter process, asked for over its service. The
// filter pushes nothing to the app, so configurationChanged never fires here; the app learns
// the stored state when it loads it.
class LinuxFilterPreferences final : public FilterPreferences
{
    Q_OBJECT

public:
    // The client must outlive this object.
    explicit LinuxFilterPreferences(const FilterServiceClient &client, QObject *parent = nullptr);

    void load(QObject *context, LoadDone done) override;
    void save(const QVariantMap &vendorConfiguration, bool enabled, QObject *context,
              Done done) override;
    void remove(QObject *context, Done done) override;

private:
    const FilterServiceClient &m_client;
};

} // namespace zoradur
