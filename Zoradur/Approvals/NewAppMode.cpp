#include "NewAppMode.h"

#include "Kit/Theme.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::NewAppModes {

namespace {

// A text with its translator's comment.
struct Text
{
    const char *source;
    const char *comment;
};

struct Row
{
    NewAppMode mode;
    NewAppPolicy::Mode policy;
    Text title;
    const char *detail;
    const char *shortLine;
    QStringView symbol;
    QColor (*color)();
};

// One row per mode, in the order of the menu.
const Row rows[] = {
    {NewAppMode::allow, NewAppPolicy::Mode::allow, QT_TRANSLATE_NOOP3("NewAppMode", "Allow",
        "How new apps are treated: let them connect"),
     QT_TRANSLATE_NOOP("NewAppMode",
                       "Apps without a rule connect. Your block rules and blocklist still apply."),
     QT_TRANSLATE_NOOP("NewAppMode", "Connect unless a rule blocks them"), u"globe", &Theme::green},
    {NewAppMode::alert, NewAppPolicy::Mode::alert, QT_TRANSLATE_NOOP3("NewAppMode", "Alert",
        "How new apps are treated: let them connect and list them for review"),
     QT_TRANSLATE_NOOP("NewAppMode",
                       "Apps without a rule connect, and Zoradur lists them quietly in "
                       "Connections › Rules to review when you like. No notifications."),
     QT_TRANSLATE_NOOP("NewAppMode", "Connect, and list them to review later"),
     u"list.bullet.rectangle", &Theme::blue},
    {NewAppMode::ask, NewAppPolicy::Mode::ask, QT_TRANSLATE_NOOP3("NewAppMode", "Ask",
        "How new apps are treated: ask before they connect"),
     QT_TRANSLATE_NOOP("NewAppMode",
                       "Hold an app’s first connections and ask you to allow or block it."),
     QT_TRANSLATE_NOOP("NewAppMode", "Hold first connections and ask you"),
     u"questionmark.circle.fill", &Theme::amber},
    {NewAppMode::block, NewAppPolicy::Mode::block, QT_TRANSLATE_NOOP3("NewAppMode", "Block",
        "How new apps are treated: keep them out"),
     QT_TRANSLATE_NOOP("NewAppMode",
                       "Only apps you allowed connect. Everything else is blocked silently."),
     QT_TRANSLATE_NOOP("NewAppMode", "Only apps you allowed connect"), u"lock.fill", &Theme::red},
};

const Row &rowOf(NewAppMode mode)
{
    return rows[int(mode)];
}

QString translated(const char *text)
{
    return QCoreApplication::translate("NewAppMode", text);
}

} // namespace

QString title(NewAppMode mode)
{
    const Text &text = rowOf(mode).title;
    return QCoreApplication::translate("NewAppMode", text.source, text.comment);
}

QString detail(NewAppMode mode)
{
    return translated(rowOf(mode).detail);
}

QString shortLine(NewAppMode mode)
{
    return translated(rowOf(mode).shortLine);
}

QString symbol(NewAppMode mode)
{
    return rowOf(mode).symbol.toString();
}

QColor color(NewAppMode mode)
{
    return rowOf(mode).color();
}

NewAppMode of(NewAppPolicy::Mode mode)
{
    for (const Row &row : rows) {
        if (row.policy == mode)
            return row.mode;
    }
    return NewAppMode::allow;
}

NewAppPolicy::Mode policy(NewAppMode mode)
{
    return rowOf(mode).policy;
}

} // namespace zoradur::NewAppModes
