#include <gtest/gtest.h>

#include <QCoreApplication>

// QProcess wants an application object; the unit tier needs no platform beyond that.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
