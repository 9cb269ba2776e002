#include <QCoreApplication>

#include <gtest/gtest.h>

// Qt's SQL drivers need an application object.
int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
