/* The kernel program's per-socket record, as both the program and the filter that reads its
 * map see it. Plain C: the program is compiled for the kernel from the same header. Every
 * field sits at its natural alignment, so the layout is the same for both compilers. */
#ifndef ZORADUR_SOCKET_COUNTER_LAYOUT_H
#define ZORADUR_SOCKET_COUNTER_LAYOUT_H

#include <linux/types.h>

/* Sockets counted at once. A socket takes its entry at its first packet and leaves it a while
 * after it closes; a full map counts no new socket until entries are freed. */
#define ZORADUR_SOCKET_COUNTER_ENTRIES 65536

/* One TCP or UDP socket, keyed by its socket cookie. Byte counts are whole IP packets as they
 * pass the socket's cgroup hooks (headers included, one set per offloaded segment train), kept
 * apart for traffic over the loopback interface. */
struct zoradur_socket_counters {
    __u64 received;
    __u64 sent;
    __u64 loopback_received;
    __u64 loopback_sent;
    /* The process that created the socket (for an accepted connection: that created its
     * listener); 0 for a socket made before the program was loaded, or by the kernel. */
    __u32 pid;
    /* The socket's owner, as the kernel records it at creation. */
    __u32 uid;
    /* Network byte order; an IPv4 address in the first four bytes. */
    __u8 local_address[16];
    __u8 remote_address[16];
    /* Host byte order. */
    __u16 local_port;
    __u16 remote_port;
    __u32 bound_interface;
    __u8 family;
    __u8 protocol;
    /* Set once the socket's last descriptor was closed; packets may still follow. */
    __u8 closed;
    __u8 reserved[5];
};

#endif
