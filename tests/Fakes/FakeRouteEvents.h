#pragma once

#include "Platform/RouteEvents.h"

namespace zoradur::test {

// Tells of a route change when the test says so.
class FakeRouteEvents final : public RouteEvents
{
    Q_OBJECT

public:
    using RouteEvents::RouteEvents;

    void start() override { ++starts; }
    bool isListening() const override { return starts > 0 && listens; }
    void change() { Q_EMIT changed(); }

    int starts = 0;
    // Whether a started watch hears anything.
    bool listens = true;
};

} // namespace zoradur::test
