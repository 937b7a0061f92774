#include "AppRuleButton.h"

#include "Kit/Theme.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString text(const char *source, const char *comment = nullptr)
{
    return QCoreApplication::translate("AppListView", source, comment);
}

} // namespace

QColor AppRuleButton::color() const
{
    switch (tone) {
    case Tone::asking:
        return Theme::amber();
    case Tone::allowed:
        return Theme::blue();
    case Tone::blocked:
        break;
    }
    return Theme::secondaryText();
}

AppRuleButton AppRuleButton::make(bool asking, bool allowed, bool mixed, bool unrestricted)
{
    AppRuleButton button;
    button.mixed = mixed;
    button.enabled = !unrestricted;
    if (asking) {
        button.symbol = u"questionmark.circle"_s;
        button.tone = Tone::asking;
    } else {
        button.symbol = allowed ? u"globe"_s : u"lock.fill"_s;
        button.tone = allowed ? Tone::allowed : Tone::blocked;
    }

    if (asking)
        button.value = QCoreApplication::translate(
            "AppListView", "Asks first",
            "App list: the app has no rule and Zoradur asks when it connects");
    else if (mixed)
        button.value = text(QT_TRANSLATE_NOOP("AppListView", "Mixed"));
    else
        button.value = allowed ? text(QT_TRANSLATE_NOOP("AppListView", "Allowed"))
                               : text(QT_TRANSLATE_NOOP("AppListView", "Blocked"));

    if (unrestricted)
        button.tip = text(QT_TRANSLATE_NOOP("AppListView",
                                            "Unrestricted allows every app. Switch "
                                            "to Essentials or Work to use rules."));
    else if (asking)
        button.tip = QCoreApplication::translate(
            "AppListView",
            "No rule yet: Zoradur asks when this app next connects. Click "
            "to block it now.",
            "App list tooltip: new apps are set to Ask and this app has "
            "no rule");
    else if (mixed)
        button.tip = text(QT_TRANSLATE_NOOP("AppListView",
                                            "Mixed rules. Click to allow all observed members. "
                                            "Saved rule; enforcement requires the network "
                                            "extension."));
    else if (allowed)
        button.tip = text(QT_TRANSLATE_NOOP("AppListView",
                                            "Allowed. Click to block. Saved rule; "
                                            "enforcement requires the network "
                                            "extension."));
    else
        button.tip = text(QT_TRANSLATE_NOOP("AppListView",
                                            "Blocked. Click to allow. Saved rule; "
                                            "enforcement requires the network "
                                            "extension."));
    return button;
}

} // namespace zoradur
