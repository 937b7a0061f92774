/* Counts the bytes of every TCP and UDP socket, with the process that created it. Only cgroup
 * hooks of the root cgroup are used (socket creation and release, packets in and out), which
 * every kernel since 5.10 offers without kprobes, tracing trampolines or the kernel's type
 * information: the program reads only the stable context structures. No packet's contents
 * are read, only its length.
 *
 * Each socket counts in a slot of an array the filter maps into its memory and reads in place,
 * with a flag per slot that says it changed, so that the filter looks only at those. Slots are
 * handed out from a stack of free ones, lowest first, so the slots in use stay together at the
 * start; the filter frees a slot a while after its socket closed (deleting the socket's entry
 * first, and returning the slot only once no packet can still be counting into it). */
#include <linux/bpf.h>
#include <linux/in.h>

#include <bpf/bpf_endian.h>
#include <bpf/bpf_helpers.h>

#include "SocketCounterLayout.h"

#define FAMILY_INET 2
#define FAMILY_INET6 10
#define TYPE_STREAM 1
#define TYPE_DGRAM 2
/* Every network namespace's loopback interface has this index. */
#define LOOPBACK_INDEX 1

char LICENSE[] SEC("license") = "Dual MIT/GPL";

/* How many slots were ever handed out: the filter reads those. */
__u32 used_slots = 0;
/* Sockets whose bytes went uncounted because every slot was taken. */
__u64 missed = 0;
/* Set for a slot whose socket moved bytes, changed or closed; the filter clears it when it
 * looks, so that it looks again at those slots only. */
__u8 changed[ZORADUR_SOCKET_COUNTER_SLOTS] = {};

struct socket_owner {
    __u32 pid;
    /* Where the socket counts, remembered with it so that a packet finds its slot without a
     * lookup by cookie. Taken only while the slot still holds this cookie: a slot the filter
     * let go may hold another socket by now. */
    __u32 slot;
    __u64 cookie;
};

/* The creating process, stored with the socket; cloned onto the connections a listener
 * accepts, which are made by the kernel and never pass the creation hook (the clone's slot
 * is its listener's, whose cookie it does not have). */
struct {
    __uint(type, BPF_MAP_TYPE_SK_STORAGE);
    __uint(map_flags, BPF_F_NO_PREALLOC | BPF_F_CLONE);
    __type(key, int);
    __type(value, struct socket_owner);
} owners SEC(".maps");

struct {
    __uint(type, BPF_MAP_TYPE_ARRAY);
    __uint(map_flags, BPF_F_MMAPABLE);
    __uint(max_entries, ZORADUR_SOCKET_COUNTER_SLOTS);
    __type(key, __u32);
    __type(value, struct zoradur_socket_counters);
} slots SEC(".maps");

/* Each counted socket's slot, by cookie. */
struct {
    __uint(type, BPF_MAP_TYPE_HASH);
    __uint(max_entries, ZORADUR_SOCKET_COUNTER_SLOTS);
    __type(key, __u64);
    __type(value, __u32);
} slot_of SEC(".maps");

/* The free slots; the filter fills it when it loads the program. */
struct {
    __uint(type, BPF_MAP_TYPE_STACK);
    __uint(max_entries, ZORADUR_SOCKET_COUNTER_SLOTS);
    __uint(value_size, sizeof(__u32));
} free_slots SEC(".maps");

static __always_inline int is_counted(const struct bpf_sock *sk)
{
    if (sk->family != FAMILY_INET && sk->family != FAMILY_INET6)
        return 0;
    if (sk->type == TYPE_STREAM)
        return sk->protocol == IPPROTO_TCP;
    if (sk->type == TYPE_DGRAM)
        return sk->protocol == IPPROTO_UDP;
    return 0;
}

static __always_inline struct zoradur_socket_counters *counters_of(__u64 cookie, __u32 *slot)
{
    __u32 *found = bpf_map_lookup_elem(&slot_of, &cookie);
    if (!found)
        return 0;
    *slot = *found;
    return bpf_map_lookup_elem(&slots, found);
}

/* Written only when clear, so that the flags' lines are mostly read, not bounced between
 * processors. */
static __always_inline void note_change(__u32 slot)
{
    if (slot < ZORADUR_SOCKET_COUNTER_SLOTS && !changed[slot])
        changed[slot] = 1;
}

SEC("cgroup/sock_create")
int note_creator(struct bpf_sock *sk)
{
    if (!is_counted(sk))
        return 1;
    struct socket_owner *owner =
        bpf_sk_storage_get(&owners, sk, 0, BPF_SK_STORAGE_GET_F_CREATE);
    if (owner)
        owner->pid = bpf_get_current_pid_tgid() >> 32;
    return 1;
}

SEC("cgroup/sock_release")
int note_release(struct bpf_sock *sk)
{
    __u32 slot = 0;
    struct zoradur_socket_counters *counters = counters_of(bpf_get_socket_cookie(sk), &slot);
    if (counters) {
        counters->closed = 1;
        note_change(slot);
    }
    return 1;
}

/* The endpoints as they are now: a UDP socket may connect, or a TCP one bind, after its first
 * packet. */
static __always_inline void read_endpoints(const struct bpf_sock *sk,
                                           struct zoradur_socket_counters *into)
{
    if (sk->family == FAMILY_INET) {
        __u32 local = sk->src_ip4;
        __u32 remote = sk->dst_ip4;
        __builtin_memset(into->local_address, 0, 16);
        __builtin_memset(into->remote_address, 0, 16);
        __builtin_memcpy(into->local_address, &local, 4);
        __builtin_memcpy(into->remote_address, &remote, 4);
    } else {
        __u32 local[4] = {sk->src_ip6[0], sk->src_ip6[1], sk->src_ip6[2], sk->src_ip6[3]};
        __u32 remote[4] = {sk->dst_ip6[0], sk->dst_ip6[1], sk->dst_ip6[2], sk->dst_ip6[3]};
        __builtin_memcpy(into->local_address, local, 16);
        __builtin_memcpy(into->remote_address, remote, 16);
    }
    into->local_port = (__u16)sk->src_port;
    into->remote_port = bpf_ntohs(sk->dst_port);
    into->bound_interface = sk->bound_dev_if;
}

/* A slot for a socket seen for the first time, or none when every slot is taken. */
static __always_inline struct zoradur_socket_counters *
take_slot(struct __sk_buff *skb, struct bpf_sock *sk, __u64 cookie, __u32 *taken)
{
    __u32 slot;
    if (bpf_map_pop_elem(&free_slots, &slot) != 0)
        return 0;
    struct zoradur_socket_counters *counters = bpf_map_lookup_elem(&slots, &slot);
    if (!counters)
        return 0;
    if (!counters->used) {
        counters->used = 1;
        __sync_fetch_and_add(&used_slots, 1);
    }
    struct socket_owner *owner = bpf_sk_storage_get(&owners, sk, 0, 0);
    counters->pid = owner ? owner->pid : 0;
    counters->uid = bpf_get_socket_uid(skb);
    counters->family = (__u8)sk->family;
    counters->protocol = (__u8)sk->protocol;
    counters->closed = 0;
    counters->received = 0;
    counters->sent = 0;
    counters->loopback_received = 0;
    counters->loopback_sent = 0;
    read_endpoints(sk, counters);
    if (bpf_map_update_elem(&slot_of, &cookie, &slot, BPF_NOEXIST) != 0) {
        /* Another packet of the socket took a slot first: this one goes back. */
        bpf_map_push_elem(&free_slots, &slot, 0);
        return counters_of(cookie, taken);
    }
    /* Last: a reader takes a slot with a cookie for a socket's, whole. */
    counters->cookie = cookie;
    *taken = slot;
    return counters;
}

static __always_inline int count(struct __sk_buff *skb, int outgoing)
{
    struct bpf_sock *sk = skb->sk;
    if (!sk)
        return 1;
    sk = bpf_sk_fullsock(sk);
    if (!sk || !is_counted(sk))
        return 1;
    /* A listener only sees the first packets of connections, which are counted on them. */
    if (sk->protocol == IPPROTO_TCP && sk->state == BPF_TCP_LISTEN)
        return 1;

    __u64 cookie = bpf_get_socket_cookie(skb);
    __u32 slot = 0;
    struct zoradur_socket_counters *counters = 0;
    struct socket_owner *owner = bpf_sk_storage_get(&owners, sk, 0, 0);
    if (owner && owner->cookie == cookie) {
        slot = owner->slot;
        counters = bpf_map_lookup_elem(&slots, &slot);
        if (counters && counters->cookie != cookie)
            counters = 0;
    }
    if (!counters) {
        counters = counters_of(cookie, &slot);
        if (!counters)
            counters = take_slot(skb, sk, cookie, &slot);
        if (!counters) {
            __sync_fetch_and_add(&missed, 1);
            return 1;
        }
        if (!owner)
            owner = bpf_sk_storage_get(&owners, sk, 0, BPF_SK_STORAGE_GET_F_CREATE);
        if (owner) {
            owner->slot = slot;
            owner->cookie = cookie;
        }
    }
    /* A UDP socket may connect, or any socket bind, after its first packet. */
    if (counters->remote_port != bpf_ntohs(sk->dst_port)
        || counters->local_port != (__u16)sk->src_port)
        read_endpoints(sk, counters);

    __u64 length = skb->len;
    if (skb->ifindex == LOOPBACK_INDEX) {
        if (outgoing)
            __sync_fetch_and_add(&counters->loopback_sent, length);
        else
            __sync_fetch_and_add(&counters->loopback_received, length);
    } else {
        if (outgoing)
            __sync_fetch_and_add(&counters->sent, length);
        else
            __sync_fetch_and_add(&counters->received, length);
    }
    note_change(slot);
    return 1;
}

SEC("cgroup_skb/egress")
int count_egress(struct __sk_buff *skb)
{
    return count(skb, 1);
}

SEC("cgroup_skb/ingress")
int count_ingress(struct __sk_buff *skb)
{
    return count(skb, 0);
}
