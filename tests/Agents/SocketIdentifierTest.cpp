#include "Agents/SocketIdentifier.h"

#include "Support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

TEST(SocketIdentifier, ReadsTheRemoteEndOfUsableAddresses)
{
    struct Row
    {
        QString identifier;
        std::optional<SocketIdentifier> remote;
    };
    const Row rows[] = {
        {u"tcp4 192.168.1.5:51234<->93.184.216.34:443"_s,
         SocketIdentifier{u"93.184.216.34"_s, u"443"_s, u"TCP"_s}},
        {u"udp6 fe80::1%en0.5353<->2001:db8::7.443"_s,
         SocketIdentifier{u"2001:db8::7"_s, u"443"_s, u"UDP"_s}},
        {u"udp4 *:5353<->*:*"_s, std::nullopt},
        {u"tcp4 10.0.0.2:5000<->10.0.0.3:"_s, std::nullopt},
        {u"tcp4 127.0.0.1:5000<->127.0.0.1:6000"_s, std::nullopt},
        {u"tcp4 10.0.0.2:5000<->169.254.1.1:80"_s, std::nullopt},
        {u"udp4 10.0.0.2:5000<->239.255.255.250:1900"_s, std::nullopt},
        {u"udp4 10.0.0.2:5000<->255.255.255.255:67"_s, std::nullopt},
        {u"tcp4 10.0.0.2:5000<->0.0.0.0:80"_s, std::nullopt},
        {u"tcp6 ::1.5000<->::1.6000"_s, std::nullopt},
        {u"tcp6 ::.5000<->::.6000"_s, std::nullopt},
        {u"tcp4 10.0.0.2:5000 93.184.216.34:443"_s, std::nullopt},
        {u"tcp4<->93.184.216.34:443"_s, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.identifier.toStdString());
        EXPECT_EQ(parseSocketIdentifier(row.identifier), row.remote);
    }
}
