#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Every test program runs headless with a real QApplication, so widget, painting and
// queued-delivery tests work alike.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
