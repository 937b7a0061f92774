#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// An app seen connecting for the first time while the profile lets unknown apps through
// and asks to be told.
struct NewAppSighting
{
    static constexpr qsizetype maximumDestinations = 5;

    QString app;
    QString process;
    Date first;
    Date last;
    qint64 connections = 0;
    // The first distinct destinations, at most maximumDestinations.
    QStringList destinations;

    const QString &id() const { return app; }

    bool operator==(const NewAppSighting &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"app", self.app);
        visit(u"process", self.process);
        visit(u"first", self.first);
        visit(u"last", self.last);
        visit(u"connections", self.connections);
        visit(u"destinations", self.destinations);
    }
};

} // namespace zoradur
