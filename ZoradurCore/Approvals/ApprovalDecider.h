#pragma once

#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace zoradur {

struct ApprovalGroup;

// Who answers the groups the fixed rules leave open.
enum class DeciderProvider { jev, luna, apple };

template<>
struct RawValues<DeciderProvider>
{
    static constexpr std::array table{std::pair{DeciderProvider::jev, u"jev"},
                                      std::pair{DeciderProvider::luna, u"luna"},
                                      std::pair{DeciderProvider::apple, u"apple"}};
};

namespace DeciderProviders {

inline constexpr auto defaultsKey = "decider.provider";
inline constexpr auto keychainService = "co.orvel.zoradur.decider";
inline constexpr auto keychainAccount = "openrouter";
inline constexpr auto endpointPath = "/api/alpha/decisions";

QString title(DeciderProvider provider); // translated
QString model(DeciderProvider provider);
bool needsKey(DeciderProvider provider);
// Why the provider cannot answer here, or empty when it can. The on-device model does not
// exist on this system, so that provider always says why.
QString unavailableReason(DeciderProvider provider);
// The stored choice: a missing or unknown value means jev.
DeciderProvider fromStored(const QString &stored);

} // namespace DeciderProviders

// A decision with one short sentence for the person.
struct DeciderVerdict
{
    enum class Decision { allow, block, ask };

    Decision decision = Decision::ask;
    QString reason;

    bool operator==(const DeciderVerdict &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"decision", self.decision);
        visit(u"reason", self.reason);
    }
};

template<>
struct RawValues<DeciderVerdict::Decision>
{
    using Decision = DeciderVerdict::Decision;
    static constexpr std::array table{std::pair{Decision::allow, u"allow"},
                                      std::pair{Decision::block, u"block"},
                                      std::pair{Decision::ask, u"ask"}};
};

// The engine of "Decide for me": the fixed rules, what a model is told about a group, the
// request to the decision service and the reading of its answer, and the on-device model's
// instructions and answer. Pure functions.
namespace ApprovalDecider {

inline constexpr double threshold = 0.85;

// The rules' answer, or none; `agentRequest` is the approval id an agent asked to allow.
[[nodiscard]] std::optional<DeciderVerdict> ruleVerdict(const ApprovalGroup &group,
                                                        const std::optional<QString> &agentRequest);
[[nodiscard]] QString describe(const ApprovalGroup &group);
[[nodiscard]] QJsonObject requestBody(const QList<ApprovalGroup> &groups, const QString &goal,
                                      const QString &model);
// Position → verdict; positions without a usable answer are missing.
[[nodiscard]] QMap<int, DeciderVerdict> verdicts(const QJsonObject &answer, int count,
                                                 double threshold);
[[nodiscard]] QString instructions(const QString &goal);
[[nodiscard]] std::optional<DeciderVerdict> parseVerdict(const QString &reply);

// Drops control characters and the characters a model could read as structure.
[[nodiscard]] QString cleaned(const QString &text);
// A path in a home folder as "~/…", without the user's folder name.
[[nodiscard]] QString shortenedPath(const QString &path);

} // namespace ApprovalDecider

} // namespace zoradur
