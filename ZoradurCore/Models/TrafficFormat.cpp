#include "TrafficFormat.h"

#include "Saturating.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::TrafficFormat {

namespace {

constexpr double twoTo64 = 18446744073709551616.0;

// Unit suffixes of the hand-built texts, with their leading space.
constexpr auto thousandsSuffix = " KB"_L1;
constexpr auto millionsSuffix = " MB"_L1;
constexpr auto billionsSuffix = " GB"_L1;

QString unavailable()
{
    return u"—"_s;
}

// What the hand-built texts need to know about a locale.
struct LocaleFacts
{
    QString decimalSeparator = u"."_s;
    // The locale writes numbers with the ASCII digits 0 to 9.
    bool isASCII = true;
};

// Working the facts out costs more than using them, and the live app list formats every row
// every second, so they are kept for the locale last asked about. Asked of QLocale, not of the
// C library, so the process's C locale never changes the answer.
class LocaleCache
{
public:
    LocaleFacts facts(const QLocale &locale)
    {
        const QString localeID = locale.bcp47Name();
        std::lock_guard lock(m_mutex);
        if (localeID != m_localeID || m_localeID.isEmpty()) {
            m_localeID = localeID;
            const QString separator = locale.decimalPoint();
            m_facts.decimalSeparator = separator.isEmpty() ? u"."_s : separator;
            m_facts.isASCII = locale.toString(0) == "0"_L1;
        }
        return m_facts;
    }

private:
    std::mutex m_mutex;
    QString m_localeID;
    LocaleFacts m_facts;
};

LocaleCache &localeCache()
{
    static LocaleCache cache;
    return cache;
}

// The locale's own decimal byte-count text, for sizes the hand-built texts do not cover.
QString platformBytes(quint64 count, const QLocale &locale)
{
    const auto capped = static_cast<qint64>(
        std::min<quint64>(count, static_cast<quint64>(std::numeric_limits<qint64>::max())));
    return locale.formattedDataSize(capped, 2, QLocale::DataSizeSIFormat);
}

// The texts around a formatted rate ("3.2 MB/s" in English), resolved once so that a
// translation can place the unit before the number.
struct RateAffixes
{
    QString prefix;
    QString suffix = u"/s"_s;
};

const RateAffixes &rateAffixes()
{
    static const RateAffixes affixes = [] {
        constexpr QChar placeholder(0xFFFC);
        const QString resolved =
            QCoreApplication::translate("TrafficFormat", "%1/s", "A data rate, e.g. 3.2 MB/s")
                .arg(placeholder);
        const qsizetype at = resolved.indexOf(placeholder);
        if (at < 0)
            return RateAffixes {};
        return RateAffixes {resolved.left(at), resolved.mid(at + 1)};
    }();
    return affixes;
}

bool isShowableRate(double bytesPerSecond)
{
    return std::isfinite(bytesPerSecond) && bytesPerSecond >= 0.0 && bytesPerSecond < twoTo64;
}

} // namespace

QString bytes(quint64 count, const QLocale &locale)
{
    const LocaleFacts facts = localeCache().facts(locale);
    if (!facts.isASCII) {
        if (count <= 999)
            return locale.toString(count) + " B"_L1;
        return platformBytes(count, locale);
    }

    if (count <= 999)
        return QString::number(count) + " B"_L1;
    if (count <= 999'499)
        return QString::number((count + 500) / 1000) + thousandsSuffix;
    if (count <= 999'949'999) {
        const quint64 rounded = count + 50'000;
        const quint64 whole = rounded / 1'000'000;
        const quint64 tenth = (rounded / 100'000) % 10;
        QString text = QString::number(whole);
        if (tenth != 0)
            text += facts.decimalSeparator + QString::number(tenth);
        return text + millionsSuffix;
    }
    if (count <= 999'994'999'999) {
        const quint64 rounded = count + 5'000'000;
        const quint64 whole = rounded / 1'000'000'000;
        const quint64 hundredths = (rounded / 10'000'000) % 100;
        QString text = QString::number(whole);
        // Trailing zeros are dropped: 1 GB, 1.5 GB, 1.05 GB.
        if (hundredths != 0) {
            text += facts.decimalSeparator;
            text += hundredths % 10 == 0 ? QString::number(hundredths / 10)
                                         : QString::number(hundredths).rightJustified(2, u'0');
        }
        return text + billionsSuffix;
    }
    return platformBytes(count, locale);
}

QString rate(double bytesPerSecond, const UserDefaults &defaults, const QLocale &locale)
{
    if (defaults.get(menuBitsKey))
        return bitRate(bytesPerSecond, locale);
    if (!isShowableRate(bytesPerSecond))
        return unavailable();
    const RateAffixes &affixes = rateAffixes();
    return affixes.prefix + bytes(saturatingU64(bytesPerSecond), locale) + affixes.suffix;
}

QString bitRate(double bytesPerSecond, const QLocale &locale)
{
    if (!isShowableRate(bytesPerSecond))
        return unavailable();

    struct Unit
    {
        double below; // bits per second
        double divisor;
        QLatin1StringView name;
        int decimals;
    };
    static constexpr std::array units {
        Unit {1000.0, 1.0, "bps"_L1, 0},
        Unit {999'500.0, 1000.0, "kbps"_L1, 0},
        Unit {999'950'000.0, 1'000'000.0, "Mbps"_L1, 1},
        Unit {std::numeric_limits<double>::infinity(), 1'000'000'000.0, "Gbps"_L1, 2},
    };
    const double bits = bytesPerSecond * 8.0;
    const Unit &unit = *std::find_if(units.begin(), units.end(), [bits](const Unit &candidate) {
        return bits < candidate.below;
    });
    const double value = bits / unit.divisor;

    const LocaleFacts facts = localeCache().facts(locale);
    QString number;
    if (facts.isASCII && value < 1000.0) {
        // Built by hand so that halves round away from zero and the decimals always show.
        switch (unit.decimals) {
        case 0:
            number = QString::number(roundedU64(value));
            break;
        case 1: {
            const quint64 tenths = roundedU64(value * 10.0);
            number = QString::number(tenths / 10) + facts.decimalSeparator
                + QString::number(tenths % 10);
            break;
        }
        default: {
            const quint64 hundredths = roundedU64(value * 100.0);
            number = QString::number(hundredths / 100) + facts.decimalSeparator
                + QString::number(hundredths % 100).rightJustified(2, u'0');
            break;
        }
        }
    } else {
        number = locale.toString(value, 'f', unit.decimals);
    }
    return number + u' ' + unit.name;
}

QString compactRate(double bytesPerSecond, bool bits, const QLocale &locale)
{
    if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0.0)
        return unavailable();

    static constexpr std::array byteUnits {"B/s"_L1, "KB/s"_L1, "MB/s"_L1, "GB/s"_L1};
    static constexpr std::array bitUnits {"bps"_L1, "kbps"_L1, "Mbps"_L1, "Gbps"_L1};
    double value = bits ? bytesPerSecond * 8.0 : bytesPerSecond;
    std::size_t step = 0;
    while (value >= 999.5 && step < byteUnits.size() - 1) {
        value /= 1000.0;
        ++step;
    }
    const QLatin1StringView unit = bits ? bitUnits[step] : byteUnits[step];
    const quint64 whole = roundedU64(std::min(value, 999.0));

    if (localeCache().facts(locale).isASCII)
        return QString::number(whole) + u' ' + unit;
    return locale.toString(whole) + u' ' + unit;
}

} // namespace zoradur::TrafficFormat
