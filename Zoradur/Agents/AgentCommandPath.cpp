#include "AgentCommandPath.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::AgentCommandPath {

void find(const CommandLineTool::Environment &environment, const std::optional<QString> &appCopy,
          bool appInstalled, QObject *context, Done done)
{
    const auto answer = [context, &done](Result<QString> path) {
        QTimer::singleShot(0, context, [done = std::move(done), path = std::move(path)] {
            done(path);
        });
    };
    if (const std::optional<QString> installed = CommandLineTool::firstInstalled(environment))
        return answer(*installed);
    if (!appCopy)
        return answer(Result<QString>::failure(QCoreApplication::translate(
            "AgentConnectStore",
            "Zoradur’s command-line tool is missing from the app. Reinstall Zoradur, then try "
            "again.")));
    if (!appInstalled)
        return answer(*appCopy);
    CommandLineTool::link(environment, *appCopy, std::nullopt, context,
                          [done = std::move(done)](const Result<QString> &folder) {
                              if (!folder)
                                  return done(folder);
                              done(QString(*folder + u"/zoradur"_s));
                          });
}

} // namespace zoradur::AgentCommandPath
