#pragma once

#include <QObject>

class QQmlEngine;

namespace zoradur {

class AppIconCache;
class AppIconSource;
class Clock;
class FocusInput;
class TipController;

// The kit's shared pieces that outlive any one view: the hover-tip controller, the keyboard
// focus mode and the app-icon cache. The application owns one (through AppServices) and tests
// build their own over fakes; an engine is attached to one so that the `Kit` singleton and the
// kit's attached types of that engine find it.
class KitServices : public QObject
{
    Q_OBJECT

public:
    KitServices(const Clock &clock, AppIconSource &iconSource, QObject *parent = nullptr);
    ~KitServices() override;

    TipController *tips() const { return m_tips; }
    FocusInput *focusInput() const { return m_focusInput; }
    AppIconCache *appIcons() const { return m_appIcons; }

    void attach(QQmlEngine &engine);
    // The services an engine was attached to, or none.
    static KitServices *of(const QQmlEngine *engine);

private:
    TipController *m_tips;
    FocusInput *m_focusInput;
    AppIconCache *m_appIcons;
};

} // namespace zoradur
