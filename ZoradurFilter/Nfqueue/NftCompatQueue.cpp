#include "NftCompatQueue.h"

#include <libmnl/libmnl.h>
#include <libnftnl/batch.h>
#include <libnftnl/common.h>
#include <libnftnl/expr.h>
#include <libnftnl/rule.h>
#include <linux/netfilter.h>
#include <linux/netfilter/nf_tables.h>
#include <linux/netfilter/xt_NFQUEUE.h>
#include <net/if.h>

#include <cerrno>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct SocketCloser
{
    void operator()(mnl_socket *socket) const { mnl_socket_close(socket); }
};

nftnl_expr *expression(const char *name)
{
    return nftnl_expr_alloc(name);
}

void load(nftnl_rule *rule, const char *name, uint16_t keyAttribute, uint32_t key,
          uint16_t registerAttribute)
{
    nftnl_expr *loading = expression(name);
    nftnl_expr_set_u32(loading, keyAttribute, key);
    nftnl_expr_set_u32(loading, registerAttribute, NFT_REG_1);
    nftnl_rule_add_expr(rule, loading);
}

void compare(nftnl_rule *rule, uint32_t mask, nft_cmp_ops operation, uint32_t value)
{
    nftnl_expr *bitwise = expression("bitwise");
    const uint32_t zero = 0;
    nftnl_expr_set_u32(bitwise, NFTNL_EXPR_BITWISE_SREG, NFT_REG_1);
    nftnl_expr_set_u32(bitwise, NFTNL_EXPR_BITWISE_DREG, NFT_REG_1);
    nftnl_expr_set_u32(bitwise, NFTNL_EXPR_BITWISE_LEN, sizeof(uint32_t));
    nftnl_expr_set(bitwise, NFTNL_EXPR_BITWISE_MASK, &mask, sizeof mask);
    nftnl_expr_set(bitwise, NFTNL_EXPR_BITWISE_XOR, &zero, sizeof zero);
    nftnl_rule_add_expr(rule, bitwise);
    nftnl_expr *comparison = expression("cmp");
    nftnl_expr_set_u32(comparison, NFTNL_EXPR_CMP_SREG, NFT_REG_1);
    nftnl_expr_set_u32(comparison, NFTNL_EXPR_CMP_OP, operation);
    nftnl_expr_set(comparison, NFTNL_EXPR_CMP_DATA, &value, sizeof value);
    nftnl_rule_add_expr(rule, comparison);
}

nftnl_rule *buildRule(const NftRuleset::QueueRule &queueRule, quint16 queue)
{
    nftnl_rule *rule = nftnl_rule_alloc();
    nftnl_rule_set_u32(rule, NFTNL_RULE_FAMILY, NFPROTO_INET);
    const QByteArray table = QString::fromUtf16(NftRuleset::tableName).toLatin1();
    const QByteArray chain = queueRule.hook.toLatin1();
    nftnl_rule_set_str(rule, NFTNL_RULE_TABLE, table.constData());
    nftnl_rule_set_str(rule, NFTNL_RULE_CHAIN, chain.constData());
    if (queueRule.skipsLoopback) {
        load(rule, "meta", NFTNL_EXPR_META_KEY, NFT_META_IIF, NFTNL_EXPR_META_DREG);
        compare(rule, ~0u, NFT_CMP_NEQ, ::if_nametoindex("lo"));
    }
    load(rule, "ct", NFTNL_EXPR_CT_KEY, NFT_CT_MARK, NFTNL_EXPR_CT_DREG);
    compare(rule, ConnectionMark::mask, NFT_CMP_EQ, queueRule.connectionMark);
    if (queueRule.newOnly) {
        // The state "new" is bit IP_CT_NEW + 1 of the ct state key.
        load(rule, "ct", NFTNL_EXPR_CT_KEY, NFT_CT_STATE, NFTNL_EXPR_CT_DREG);
        compare(rule, 1u << (2 + 1), NFT_CMP_NEQ, 0);
    }
    xt_NFQ_info_v3 info{};
    info.queuenum = queue;
    info.queues_total = 1;
    info.flags = NFQ_FLAG_BYPASS;
    nftnl_expr *target = expression("target");
    nftnl_expr_set_str(target, NFTNL_EXPR_TG_NAME, "NFQUEUE");
    nftnl_expr_set_u32(target, NFTNL_EXPR_TG_REV, 3);
    // The expression keeps the pointer and frees it with itself.
    auto *stored = static_cast<xt_NFQ_info_v3 *>(::malloc(sizeof info));
    *stored = info;
    nftnl_expr_set(target, NFTNL_EXPR_TG_INFO, stored, sizeof info);
    nftnl_rule_add_expr(rule, target);
    return rule;
}

} // namespace

QString appendCompatQueueRules(const QList<NftRuleset::QueueRule> &rules, quint16 queue)
{
    const std::unique_ptr<mnl_socket, SocketCloser> socket(mnl_socket_open(NETLINK_NETFILTER));
    if (!socket || mnl_socket_bind(socket.get(), 0, MNL_SOCKET_AUTOPID) < 0)
        return u"nftables: "_s + qt_error_string(errno);

    std::vector<char> buffer(MNL_SOCKET_BUFFER_SIZE * 4);
    mnl_nlmsg_batch *batch = mnl_nlmsg_batch_start(buffer.data(), buffer.size());
    uint32_t sequence = 1;
    nftnl_batch_begin(static_cast<char *>(mnl_nlmsg_batch_current(batch)), sequence++);
    mnl_nlmsg_batch_next(batch);
    for (const NftRuleset::QueueRule &queueRule : rules) {
        nftnl_rule *rule = buildRule(queueRule, queue);
        nlmsghdr *header = nftnl_nlmsg_build_hdr(
            static_cast<char *>(mnl_nlmsg_batch_current(batch)), NFT_MSG_NEWRULE, NFPROTO_INET,
            NLM_F_APPEND | NLM_F_CREATE | NLM_F_ACK, sequence++);
        nftnl_rule_nlmsg_build_payload(header, rule);
        nftnl_rule_free(rule);
        mnl_nlmsg_batch_next(batch);
    }
    nftnl_batch_end(static_cast<char *>(mnl_nlmsg_batch_current(batch)), sequence++);
    mnl_nlmsg_batch_next(batch);
    const ssize_t sent =
        mnl_socket_sendto(socket.get(), mnl_nlmsg_batch_head(batch), mnl_nlmsg_batch_size(batch));
    mnl_nlmsg_batch_stop(batch);
    if (sent < 0)
        return u"nftables: "_s + qt_error_string(errno);

    // One acknowledgement per rule, several to a read; the first error ends the batch.
    const qsizetype expected = rules.size();
    qsizetype acknowledged = 0;
    std::vector<char> reply(MNL_SOCKET_BUFFER_SIZE);
    while (acknowledged < expected) {
        const ssize_t received = mnl_socket_recvfrom(socket.get(), reply.data(), reply.size());
        if (received < 0)
            return u"nftables: "_s + qt_error_string(errno);
        int remaining = int(received);
        for (auto *header = reinterpret_cast<nlmsghdr *>(reply.data());
             mnl_nlmsg_ok(header, remaining); header = mnl_nlmsg_next(header, &remaining)) {
            if (header->nlmsg_type != NLMSG_ERROR
                || header->nlmsg_len < mnl_nlmsg_size(sizeof(nlmsgerr)))
                continue;
            const auto *error = static_cast<const nlmsgerr *>(mnl_nlmsg_get_payload(header));
            if (error->error != 0)
                return u"nftables queue rule: "_s + qt_error_string(-error->error);
            ++acknowledged;
        }
    }
    return {};
}

} // namespace zoradur
