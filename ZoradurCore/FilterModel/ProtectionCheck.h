#pragma once

#include "AgentOwner.h"
#include "FilterFlow.h"
#include "ProtectionDetail.h"
#include "ProtectionSettings.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace zoradur {

class ProtectionIndex;

// The Protection checks of one flow against the person's options and the Protection index:
// threat and agent-guard blocks, tracker blocks, subscribed-list blocks, a site the person
// allowed back, and the upload cap of an AI agent. Pure functions; any thread may run them.
//
// Each check returns none when it does not apply: its option is off, the flow has no host or
// address that normalises, the destination is exempt, there is no index, or nothing matched.
// The index is borrowed for the call: the caller keeps its own reference for as long.
namespace ProtectionCheck {

// The AI agent whose process tree the flow comes from, or none. Costly to find, so a check
// asks only once it has a reason to (at most twice per check). An empty function is no
// provider at all: the flow then never counts as an agent's.
using AgentProvider = std::function<std::optional<AgentOwner>()>;

// A subscribed-list block: the listed entry and the list's name.
struct Subscribed
{
    QString entry;
    QString list;
    bool operator==(const Subscribed &) const = default;
};

// The cap on what an agent's outgoing flow may upload, and the agent.
struct UploadCap
{
    quint64 limit = 0;
    AgentOwner owner;
    bool operator==(const UploadCap &) const = default;
};

// Domains Protection never judges, with everything below them: the services of the system's
// maker that keep the machine working, and this product's own site.
const std::array<QStringView, 13> &neverJudged();

// Whether Protection leaves this destination alone: a local one, one the person allowed back,
// or one of neverJudged(). Both texts in normalised form.
[[nodiscard]] bool exempt(const std::optional<QString> &host,
                          const std::optional<QString> &address,
                          const ProtectionSettings &settings);

// The flow forms normalise the flow's host and address and test exempt() first.
[[nodiscard]] std::optional<ProtectionDetail> threat(const FilterFlow &flow,
                                                     const ProtectionSettings &settings,
                                                     const ProtectionIndex *index,
                                                     const AgentProvider &agent);
[[nodiscard]] std::optional<ProtectionDetail> tracker(const FilterFlow &flow,
                                                      const ProtectionSettings &settings,
                                                      const ProtectionIndex *index);
[[nodiscard]] std::optional<Subscribed> subscribed(const FilterFlow &flow,
                                                   const ProtectionSettings &settings,
                                                   const ProtectionIndex *index);

// The forms for a destination already normalised and found not exempt, so that a decision
// does both once for all its checks.
[[nodiscard]] std::optional<ProtectionDetail>
threat(const std::optional<QString> &host, const std::optional<QString> &address,
       const ProtectionSettings &settings, const ProtectionIndex *index,
       const AgentProvider &agent = {});
// Trackers are looked up by name only.
[[nodiscard]] std::optional<ProtectionDetail> tracker(const std::optional<QString> &host,
                                                      const std::optional<QString> &address,
                                                      const ProtectionSettings &settings,
                                                      const ProtectionIndex *index);
[[nodiscard]] std::optional<Subscribed> subscribed(const std::optional<QString> &host,
                                                   const std::optional<QString> &address,
                                                   const ProtectionSettings &settings,
                                                   const ProtectionIndex *index);

// The allowed entry that lets the flow through where an option in force would have blocked
// it; none when no entry covers the flow or nothing would have blocked it.
[[nodiscard]] std::optional<QString> allowedSite(const FilterFlow &flow,
                                                 const ProtectionSettings &settings,
                                                 const ProtectionIndex *index);

// The upload cap for an agent's outgoing flow, unless the destination is exempt, well known
// to developers, on a well-known list, or the agent's own vendor's service.
[[nodiscard]] std::optional<UploadCap> uploadLimit(const FilterFlow &flow,
                                                   const ProtectionSettings &settings,
                                                   const ProtectionIndex *index,
                                                   const AgentProvider &agent);

} // namespace ProtectionCheck

} // namespace zoradur
