#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace zoradur::test {

// A block list of the given number of lines that mixes every kind of line publishers write
// and every kind of line the parser must leave aside: hosts lines, domain rules with and
// without options, plain names, comments, addresses public and private, names that are
// refused, international and broken text, and the line ends of every platform. The same
// count always gives the same bytes (its own random sequence, not the library's), so that
// what the parser makes of it can be recorded once and compared ever after.
inline QByteArray generatedBlocklist(int lines)
{
    quint64 state = 0x5eed'b10c'1157ULL;
    const auto next = [&state] {
        // splitmix64
        quint64 z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    // Names repeat across the list, as they do across the sections of real lists.
    const auto name = [&](quint64 n) -> QByteArray {
        static constexpr std::array<const char *, 6> words{"ads", "track", "cdn", "pixel",
                                                           "metrics", "beacon"};
        static constexpr std::array<const char *, 4> tlds{"com", "net", "org", "example"};
        return QByteArray(words[n % words.size()]) + QByteArray::number(n % 400'000) + '.'
            + words[(n / 7) % words.size()] + QByteArray::number(n % 997) + '.'
            + tlds[(n / 3) % tlds.size()];
    };
    static constexpr std::array<const char *, 7> ends{"\n", "\n", "\n", "\r\n", "\r",
                                                      "\xe2\x80\xa8", "\xc2\x85"};

    QByteArray text;
    text.reserve(lines * 28);
    for (int line = 0; line < lines; ++line) {
        const quint64 r = next();
        const QByteArray host = name(r >> 20);
        switch (r % 40) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            text += "0.0.0.0 " + host;
            break;
        case 8:
            text += "127.0.0.1\t" + host + ' ' + name(r >> 24).toUpper() + "  # two";
            break;
        case 9: case 10: case 11: case 12:
            text += "||" + host + '^';
            break;
        case 13:
            text += "||" + host + "^$important";
            break;
        case 14:
            text += "||" + host + "^$third-party";
            break;
        case 15:
            text += "||" + host + "/banner.gif^";
            break;
        case 16:
            text += "||*." + host + '^';
            break;
        case 17:
            text += "@@||" + host + '^';
            break;
        case 18: case 19: case 20: case 21:
            text += host;
            break;
        case 22:
            text += "*." + host;
            break;
        case 23:
            text += (r & 0x100) ? QByteArray("# comment " + host)
                : (r & 0x200)   ? QByteArray("! note")
                                : QByteArray("[Adblock Plus]");
            break;
        case 24:
            text += QByteArray((r & 0x100) ? " \t " : "");
            break;
        case 25:
            text += "0.0.0.0 intranet" + QByteArray::number(r % 1000);
            break;
        case 26:
            text += host + ' ' + name(r >> 30);
            break;
        case 27:
            text += "0.0.0.0 bad_label" + QByteArray::number(r % 100) + ".-dash.example "
                + QByteArray(64, 'x') + ".example " + QByteArray(254, 'a');
            break;
        case 28:
            text += QByteArray::number(1 + r % 223) + '.' + QByteArray::number((r >> 8) % 256)
                + '.' + QByteArray::number((r >> 16) % 256) + '.'
                + QByteArray::number((r >> 24) % 256);
            break;
        case 29:
            text += "2001:DB8:0:" + QByteArray::number((r >> 8) % 0xffff, 16) + "::"
                + QByteArray::number((r >> 24) % 0xffff, 16);
            break;
        case 30:
            if (r & 0x100)
                text += "::";
            else if (r & 0x200)
                text += "::ffff:203.0.113." + QByteArray::number((r >> 16) % 256);
            else
                text += "fe80::1%eth0";
            break;
        case 31:
            text += host.toUpper() + '.';
            break;
        case 32:
            text += "0.0.0.0 b\xc3\xbc" "cher" + QByteArray::number(r % 5000) + ".example";
            break;
        case 33:
            text += "broken\xff" + host + " \xe2\x80";
            break;
        case 34:
            text += host + " # " + name(r >> 28);
            break;
        case 35:
            text += "0.0.0.0 localhost local 0.0.0.0 ip6-allnodes " + host;
            break;
        case 36:
            text += host + "##.banner";
            break;
        case 37:
            text += "0.0.0.0\xc2\xa0" + host;
            break;
        case 38:
            text += ":: " + host + " 10.0.0." + QByteArray::number(r % 256);
            break;
        default:
            text += "\xef\xbb\xbf" + host + "\xc2\xa0";
            break;
        }
        text += ends[(r >> 12) % ends.size()];
    }
    return text;
}

} // namespace zoradur::test
