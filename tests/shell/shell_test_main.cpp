// The window tests run in one QApplication, on the offscreen platform unless told otherwise.

#include "shell/zavi_application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    zavi::shell::ZaviApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
