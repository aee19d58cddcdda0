// The reminders' tests run in a plain QCoreApplication (no window system):
// the scheduler on the clock model, and notifications over a private D-Bus
// session bus of the test's own.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
