#pragma once

class QQmlEngine;

namespace zoradur {

class AppServices;

// Readies an engine for the views: the Basic controls style (the kit restyles it), the
// import path of the compiled QML modules, and the services its singletons are built over.
// The app and the view tests prepare every engine this way.
void prepareEngine(QQmlEngine &engine, AppServices &services);

} // namespace zoradur
