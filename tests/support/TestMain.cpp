// The main() of every test program: the application object the units need (none, QtCore or
// widgets on the offscreen platform), then GoogleTest.
#include <gtest/gtest.h>

#if defined(VELMORA_TEST_MAIN_GUI)
#include <QApplication>
#elif defined(VELMORA_TEST_MAIN_CORE)
#include <QCoreApplication>
#endif

int main(int argc, char **argv)
{
#if defined(VELMORA_TEST_MAIN_GUI)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#elif defined(VELMORA_TEST_MAIN_CORE)
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
