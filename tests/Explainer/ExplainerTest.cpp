#include "Explainer/Explainer.h"

#include "Support/QtPrinters.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace zoradur;
using namespace Qt::Literals::StringLiterals;

namespace {

ExplainerProcess entry(const QString &slug, const QString &name, QStringList ids,
                       QStringList aliases = {})
{
    ExplainerProcess process;
    process.slug = slug;
    process.name = name;
    process.ids = std::move(ids);
    process.aliases = std::move(aliases);
    return process;
}

QByteArray database(const QList<ExplainerProcess> &processes)
{
    ExplainerDatabase document;
    document.processes = processes;
    return *json::encodeBytes(document);
}

std::optional<QString> slugOf(const std::optional<ExplainerProcess> &found)
{
    return found ? std::optional(found->slug) : std::nullopt;
}

} // namespace

TEST(Explainer, LooksUpProcessesByIdentifierThenName)
{
    const Explainer explainer(
        database({entry(u"slack"_s, u"Slack"_s, {u"com.tinyspeck.slackmacgap"_s}),
                  entry(u"electron-helpers"_s, u"Electron helper"_s, {}),
                  entry(u"photos"_s, u"photoanalysisd-helper"_s, {}, {u"pa*"_s}),
                  entry(u"first"_s, u"shared"_s, {u"com.example.shared"_s}),
                  entry(u"second"_s, u"shared"_s, {u"com.example.shared"_s})}),
        {});
    struct Row
    {
        const char *name;
        std::optional<QString> process, path, id;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"identifier in any case", {}, {}, u"COM.tinyspeck.SlackMacGap"_s, u"slack"_s},
        {"process key by name", {}, {}, u"process:Slack"_s, u"slack"_s},
        {"helper identifiers fall back",
         {},
         {},
         u"com.example.app.helper"_s,
         u"electron-helpers"_s},
        {"chrome's helpers do not", u"nothing"_s, {}, u"com.google.Chrome.helper"_s, {}},
        {"name cut to 15 characters", u"photoanalysisd-"_s, {}, {}, u"photos"_s},
        {"path's last component", {}, u"/usr/libexec/photoanalysisd-helper/"_s, {}, u"photos"_s},
        {"the first entry keeps a shared key", {}, {}, u"com.example.shared"_s, u"first"_s},
        {"blank arguments count as none", u"  "_s, u""_s, u" "_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(slugOf(explainer.lookUpProcess(row.process, row.path, row.id)), row.expected);
    }
}

TEST(Explainer, HasNoDatabaseWhenTheDocumentDoesNotDecode)
{
    QByteArray missingKey = database({entry(u"a"_s, u"a"_s, {})});
    missingKey.replace("\"checked\"", "\"unchecked\"");
    const Explainer explainer(missingKey, {});
    EXPECT_EQ(explainer.loadDatabase(), nullptr);
    EXPECT_FALSE(explainer.lookUpProcessBySlug(u"a"_s));
}

TEST(Explainer, ReadsTheFirstReadableFileOfTheResourceFolders)
{
    test::TemporaryFolder first;
    test::TemporaryFolder second;
    second.write(u"explainer.json"_s, database({entry(u"a"_s, u"a"_s, {})}));
    qunsetenv("ZORADUR_EXPLAINER");
    const Explainer explainer(std::nullopt, {first.path(), second.path()});
    EXPECT_EQ(slugOf(explainer.lookUpProcessBySlug(u"a"_s)), u"a"_s);
}
