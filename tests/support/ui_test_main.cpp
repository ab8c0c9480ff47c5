// Widget tests need one QApplication for the whole run; offscreen unless the caller chose a
// platform, so the suite runs headless in CI and on a desktop alike.
#include "widgets/ui/ShippedIcons.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    norvo::ShippedIcons::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
