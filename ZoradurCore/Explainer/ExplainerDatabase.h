#pragma once

#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace zoradur {

// How safe blocking a process or host is.
enum class ExplainerVerdict {
    safe, // blocking breaks nothing
    caution, // blocking stops a feature
    avoid, // macOS needs it
};

template<>
struct RawValues<ExplainerVerdict>
{
    static constexpr std::array table{std::pair{ExplainerVerdict::safe, u"safe"},
                                      std::pair{ExplainerVerdict::caution, u"caution"},
                                      std::pair{ExplainerVerdict::avoid, u"avoid"}};
};

// One well-known process or app of the explainer database. Every key is required.
struct ExplainerProcess
{
    QString slug;
    QString name;
    QStringList aliases;
    QStringList ids;
    QStringList paths;
    QStringList labels;
    QString maker;
    QString category;
    QString summary;
    QString normal;
    QStringList heavy;
    ExplainerVerdict verdict = ExplainerVerdict::caution;
    QString block;
    QStringList breaks;
    QString reduce;
    QStringList hosts;
    QString checked;

    bool operator==(const ExplainerProcess &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"slug", self.slug);
        visit(u"name", self.name);
        visit(u"aliases", self.aliases);
        visit(u"ids", self.ids);
        visit(u"paths", self.paths);
        visit(u"labels", self.labels);
        visit(u"maker", self.maker);
        visit(u"category", self.category);
        visit(u"summary", self.summary);
        visit(u"normal", self.normal);
        visit(u"heavy", self.heavy);
        visit(u"verdict", self.verdict);
        visit(u"block", self.block);
        visit(u"breaks", self.breaks);
        visit(u"reduce", self.reduce);
        visit(u"hosts", self.hosts);
        visit(u"checked", self.checked);
    }
};

// One well-known destination of the explainer database.
struct ExplainerHost
{
    QString slug;
    QString host;
    QStringList match;
    QString owner;
    QString category;
    QString summary;
    ExplainerVerdict verdict = ExplainerVerdict::caution;
    QString block;
    QStringList breaks;
    QStringList processes;
    QString checked;

    bool operator==(const ExplainerHost &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"slug", self.slug);
        visit(u"host", self.host);
        visit(u"match", self.match);
        visit(u"owner", self.owner);
        visit(u"category", self.category);
        visit(u"summary", self.summary);
        visit(u"verdict", self.verdict);
        visit(u"block", self.block);
        visit(u"breaks", self.breaks);
        visit(u"processes", self.processes);
        visit(u"checked", self.checked);
    }
};

// The whole "explainer.json" document. Decoding fails as a whole on any missing key,
// wrong type or unknown verdict.
struct ExplainerDatabase
{
    qint64 version = 0;
    QString checked;
    QString site;
    QList<ExplainerProcess> processes;
    QList<ExplainerHost> hosts;

    bool operator==(const ExplainerDatabase &) const = default;

    [[nodiscard]] static Result<ExplainerDatabase> decode(const QByteArray &bytes);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"version", self.version);
        visit(u"checked", self.checked);
        visit(u"site", self.site);
        visit(u"processes", self.processes);
        visit(u"hosts", self.hosts);
    }
};

} // namespace zoradur
