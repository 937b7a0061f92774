#pragma once

#include <QLatin1StringView>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace zoradur::test {

// The messages logged in one category while it lives, from any thread; other messages go
// on to the handler that was there before. One at a time.
class LoggedLines
{
public:
    explicit LoggedLines(const char *category)
    {
        const std::lock_guard lock(s_mutex);
        s_category = category;
        s_lines.clear();
        s_previous = qInstallMessageHandler(&record);
    }
    ~LoggedLines()
    {
        qInstallMessageHandler(s_previous);
        const std::lock_guard lock(s_mutex);
        s_category = nullptr;
    }
    LoggedLines(const LoggedLines &) = delete;
    LoggedLines &operator=(const LoggedLines &) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        {
            const std::lock_guard lock(s_mutex);
            if (s_category && context.category
                && QLatin1StringView(context.category) == QLatin1StringView(s_category)) {
                s_lines.append(message);
                return;
            }
        }
        if (s_previous)
            s_previous(type, context, message);
    }

    inline static std::mutex s_mutex;
    inline static const char *s_category = nullptr;
    inline static QStringList s_lines;
    inline static QtMessageHandler s_previous = nullptr;
};

} // namespace zoradur::test
