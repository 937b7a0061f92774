#include "ZoradurFilter/CgroupMount.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(CgroupMount, FindsTheRootOfTheUnifiedHierarchy)
{
    const QByteArray hybrid =
        "25 30 0:23 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
        "32 25 0:27 / /sys/fs/cgroup ro,nosuid,nodev,noexec shared:9 - tmpfs tmpfs ro,mode=755\n"
        "33 32 0:28 / /sys/fs/cgroup/unified rw,nosuid,nodev,noexec,relatime shared:10 - cgroup2 "
        "cgroup2 rw,nsdelegate\n"
        "34 32 0:29 / /sys/fs/cgroup/systemd rw,nosuid shared:11 - cgroup cgroup rw,name=systemd\n";
    const QByteArray unifiedOnly =
        "35 24 0:30 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
        "rw,nsdelegate,memory_recursiveprot\n";
    const struct
    {
        const char *name;
        QByteArray mountInfo;
        std::optional<QString> root;
    } rows[] = {
        {"beside version 1", hybrid, u"/sys/fs/cgroup/unified"_s},
        {"alone", unifiedOnly, u"/sys/fs/cgroup"_s},
        // A container's view of its own cgroup would count only the processes below it.
        {"a cgroup below the root",
         "40 39 0:30 /system.slice/x.service /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
         std::nullopt},
        {"escaped path", "40 39 0:30 / /mnt/cg\\040two rw - cgroup2 none rw\n",
         u"/mnt/cg two"_s},
        {"optional fields before the separator",
         "40 39 0:30 / /cg rw shared:1 master:2 - cgroup2 none rw\n", u"/cg"_s},
        {"version 1 only", hybrid.first(hybrid.indexOf("33 32")), std::nullopt},
        {"cut short", "40 39 0:30 / /cg rw -", std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CgroupMount::unifiedRoot(row.mountInfo), row.root);
    }
}
