// The entry point of the test programs that make widgets.
#include <gtest/gtest.h>

#include <QApplication>

#include "queldo/tools/theme.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    setenv("QT_QPA_PLATFORM", "offscreen", /*replace=*/0);
    setenv("SDL_AUDIODRIVER", "dummy", /*replace=*/0);
    const QApplication application(argc, argv);
    strevan::theme::Apply();
    return RUN_ALL_TESTS();
}
