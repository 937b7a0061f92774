#include "UpdaterPause.h"

#include "Approvals/PropertyListReader.h"
#include "FilterModel/PropertyList.h"
#include "Traffic/AppDisplayNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::UpdaterPause {

namespace {

// An app's Info.plist is a few kilobytes; anything far larger is not read.
constexpr qint64 infoLimit = 4 * 1024 * 1024;
constexpr auto ownIdentifier = "co.orvel.zoradur"_L1;

QFileInfoList entries(const QString &folder)
{
    // Without QDir::Hidden, hidden entries stay out.
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

bool isBundle(const QFileInfo &entry)
{
    return entry.suffix() == "app"_L1;
}

std::optional<QVariantMap> readInfo(const QString &bundle)
{
    QFile file(bundle + u"/Contents/Info.plist"_s);
    if (!file.open(QIODevice::ReadOnly) || file.size() > infoLimit)
        return std::nullopt;
    const std::optional<QVariant> read = PropertyListReader::read(file.read(infoLimit));
    return read ? PropertyList::dictionary(*read) : std::nullopt;
}

// The file manager's order: letters without regard to case, runs of digits by their value
// ("2" before "10"), whatever locale the process runs in.
bool finderLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a.at(i).isDigit())
                ++i;
            while (j < b.size() && b.at(j).isDigit())
                ++j;
            // Leading zeros carry no value; the longer run of what remains is the larger.
            QStringView runA = QStringView(a).mid(startA, i - startA);
            QStringView runB = QStringView(b).mid(startB, j - startB);
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            continue;
        }
        const QChar left = a.at(i).toCaseFolded();
        const QChar right = b.at(j).toCaseFolded();
        if (left != right)
            return left < right;
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    // Equal but for case: a fixed order all the same.
    return a < b;
}

} // namespace

std::optional<InProcessApp> bundleUpdaters(const QString &bundle, AppDisplayNames &names)
{
    const QString frameworks = bundle + u"/Contents/Frameworks/"_s;
    if (QFileInfo::exists(frameworks + u"Squirrel.framework"_s))
        return InProcessApp{names.appDisplayName(bundle), bundle, u"Squirrel"_s};
    if (!QFileInfo::exists(frameworks + u"Sparkle.framework"_s))
        return std::nullopt;
    // An unreadable list passes: the framework is there.
    if (const std::optional<QVariantMap> info = readInfo(bundle)) {
        // Downloads go through the updater's own service, which the filter holds by itself.
        if (PropertyList::boolean(info->value(u"SUEnableDownloaderService"_s)) == true)
            return std::nullopt;
        if (PropertyList::text(info->value(u"CFBundleIdentifier"_s)) == ownIdentifier)
            return std::nullopt;
    }
    return InProcessApp{names.appDisplayName(bundle), bundle, u"Sparkle"_s};
}

QList<InProcessApp> inProcessApps(const QStringList &folders, AppDisplayNames &names)
{
    QStringList candidates;
    for (const QString &folder : folders) {
        for (const QFileInfo &entry : entries(folder)) {
            if (isBundle(entry)) {
                candidates.append(entry.filePath());
                continue;
            }
            if (!entry.isDir())
                continue;
            for (const QFileInfo &inner : entries(entry.filePath())) {
                if (isBundle(inner))
                    candidates.append(inner.filePath());
            }
        }
    }
    QList<InProcessApp> apps;
    for (const QString &candidate : std::as_const(candidates)) {
        if (std::optional<InProcessApp> app = bundleUpdaters(candidate, names))
            apps.append(std::move(*app));
    }
    std::stable_sort(apps.begin(), apps.end(),
                     [](const auto &a, const auto &b) { return finderLess(a.name, b.name); });
    return apps;
}

} // namespace zoradur::UpdaterPause
