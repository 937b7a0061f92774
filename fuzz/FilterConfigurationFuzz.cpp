// The filter's configuration is a dictionary another process wrote. Whatever it holds, the
// policy decodes without failing, decodes alike every time, keeps its prepared tables in step
// with its rules, and the records it carries write back to what they read.
#include "FilterModel/FilterPolicyCache.h"
#include "Platform/BootSession.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace zoradur;

class FixedBoot final : public BootSession
{
public:
    std::optional<QString> bootSessionID() const override { return QStringLiteral("B"); }
    std::optional<double> uptimeSeconds() const override { return 1000.0; }
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QVariantMap configuration = QJsonDocument::fromJson(bytes).toVariant().toMap();

    const FilterPolicy policy = FilterPolicy::fromConfiguration(configuration);
    check(policy == FilterPolicy::fromConfiguration(configuration));
    check(policy.compiledRules().size() == policy.connectionRules().size());
    // What the app is told leaves out at least what the policy in force left out.
    const QList<LeftOutRule> leftOut = FilterPolicy::leftOutRules(configuration);
    check(std::count_if(leftOut.cbegin(), leftOut.cend(),
                        [](const LeftOutRule &rule) { return !rule.policy; })
          == policy.connectionRuleFailures.size());
    check(
        policy.rulesHaveRanges()
        == std::any_of(policy.compiledRules().cbegin(), policy.compiledRules().cend(),
                       [](const CompiledConnectionRule &rule) { return rule.range.has_value(); }));

    KillSwitchPolicy killSwitch = policy.killSwitch;
    killSwitch.vpnApps.sort();
    if (!killSwitch.armed)
        killSwitch = KillSwitchPolicy();
    check(KillSwitchPolicy::fromConfiguration(policy.killSwitch.configuration()) == killSwitch);
    if (policy.protection.active()) {
        ProtectionSettings protection = policy.protection;
        protection.allowed.sort();
        check(ProtectionSettings::fromConfiguration(policy.protection.configuration())
              == protection);
    }

    const FixedBoot boot;
    FilterPolicyCache cache(boot);
    const std::optional<QString> network =
        configuration.value(QStringLiteral("activeNetwork")).toString();
    for (const std::optional<QString> &candidate : {network, std::optional<QString>()}) {
        const FilterPolicy onNetwork = cache.onNetwork(candidate, configuration);
        for (const QString &key : onNetwork.restrictedKeys)
            check(onNetwork.guardedKeys.contains(key));
        const FilterFlow flow =
            FilterFlow::make(QStringLiteral("com.example.app"), QStringLiteral("worker"),
                             QStringLiteral("mail.example.org"), QStringLiteral("10.1.2.3"),
                             QStringLiteral("443"), QStringLiteral("outgoing"));
        (void)onNetwork.watches(flow);
        (void)onNetwork.inspectsHostnames();
        (void)onNetwork.usesScopedIdentity();
        (void)onNetwork.ruleHitKey(flow, FilterReason::appRule(true));
        if (const std::optional<Date> next = onNetwork.nextTimedChange(Date()))
            check(*next > Date());
    }
    check(cache.builds() <= 2);
    return 0;
}
