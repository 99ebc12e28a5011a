// The main of test programs that make windows: the private test environment first (it selects
// the offscreen platform), then a QApplication for the whole run.
#include <QtWidgets/QApplication>

#include "tests/support/testenv.h"

int main(int argc, char** argv) {
    kovanta::test::SetUpTestEnvironment();
    QApplication app(argc, argv);
    return kovanta::test::RunAllTests(argc, argv);
}
