/* The kernel program's per-socket record, as both the program and the filter that reads it
 * see it. Plain C: the program is compiled for the kernel from the same header. Every field
 * sits at its natural alignment, so the layout is the same for both compilers. */
#ifndef ZORADUR_SOCKET_COUNTER_LAYOUT_H
#define ZORADUR_SOCKET_COUNTER_LAYOUT_H

#include <linux/types.h>

/* Sockets counted at once. A socket takes a slot at its first packet and leaves it a while
 * after it closes; with every slot taken, no new socket is counted until slots are freed. */
#define ZORADUR_SOCKET_COUNTER_SLOTS 32768

/* One TCP or UDP socket in its slot of the counters, which the filter reads in place (the
 * array is mapped into its memory), so that a reading costs no call into the kernel. Byte
 * counts are whole IP packets as they pass the socket's cgroup hooks (headers included, one
 * set per offloaded segment train), kept apart for traffic over the loopback interface. */
struct zoradur_socket_counters {
    /* The socket's cookie; 0 while the slot is free or being filled. */
    __u64 cookie;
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
    /* Set when the slot is first handed out, and never cleared: the slots ever used are the
     * first ones, and the program counts them. */
    __u8 used;
    __u8 reserved[4];
};

#endif
