#include "UnavailableFlowSource.h"

#include <QCoreApplication>

namespace zoradur {

void UnavailableFlowSource::applySettings(FlowHandler &, const FilterSettings &, Completion done)
{
    done(QCoreApplication::translate("UnavailableFlowSource",
                                     "Filtering connections is not available on this system."));
}

void UnavailableFlowSource::resume(const FlowPointer &, const NewFlowVerdict &) { }

void UnavailableFlowSource::cut(const FlowPointer &) { }

} // namespace zoradur
