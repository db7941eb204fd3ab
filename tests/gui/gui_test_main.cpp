#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run; the offscreen platform keeps them headless.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings the tests write (the remembered file encoding) stay out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
