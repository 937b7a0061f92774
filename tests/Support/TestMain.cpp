#include <QCoreApplication>

#include <gtest/gtest.h>

// Stores, timers and queued results need a Qt application object and its event loop.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
