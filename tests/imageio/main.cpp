#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The image plugins are found through the application's library paths.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
