#include "ApprovalGoalPreset.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ApprovalGoalPresets {

namespace {

struct PresetTexts
{
    const char *title;
    const char *detail;
    const char *symbol;
    const char *goal;
};

const PresetTexts &texts(ApprovalGoalPreset preset)
{
    static const PresetTexts table[] = {
        {QT_TRANSLATE_NOOP("ApprovalGoalPreset", "Save mobile data"),
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "Block sync, updates and telemetry. Keep work apps and messages."),
         "antenna.radiowaves.left.and.right",
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "I’m on expensive mobile data. Keep my work apps and messages "
                           "working; block background sync, updates and telemetry.")},
        {QT_TRANSLATE_NOOP("ApprovalGoalPreset", "Keep only my work apps"),
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "Block everything except your work apps and what macOS needs."),
         "briefcase",
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "Only the apps I work with should connect. Block everything else "
                           "that macOS doesn’t need.")},
        {QT_TRANSLATE_NOOP("ApprovalGoalPreset", "Block trackers and telemetry"),
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "Allow your apps. Block analytics, crash reports and ads."),
         "eye.slash",
         QT_TRANSLATE_NOOP("ApprovalGoalPreset",
                           "Allow the apps I use. Block analytics, telemetry, crash reports "
                           "and ads.")},
    };
    return table[static_cast<int>(preset)];
}

QString translated(const char *text)
{
    return QCoreApplication::translate("ApprovalGoalPreset", text);
}

} // namespace

QString title(ApprovalGoalPreset preset)
{
    return translated(texts(preset).title);
}

QString detail(ApprovalGoalPreset preset)
{
    return translated(texts(preset).detail);
}

QString goal(ApprovalGoalPreset preset)
{
    return translated(texts(preset).goal);
}

QString symbol(ApprovalGoalPreset preset)
{
    return QString::fromLatin1(texts(preset).symbol);
}

} // namespace zoradur::ApprovalGoalPresets
