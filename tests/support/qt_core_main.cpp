// SPDX-License-Identifier: MIT
// The application tests run inside a QCoreApplication, as the program does (it also switches
// the process locale to the environment's).
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
