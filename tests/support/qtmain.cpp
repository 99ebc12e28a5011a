// The main of test programs that draw or measure text: the private test environment first (it
// selects the offscreen platform), then a QGuiApplication for the whole run.
#include <QGuiApplication>

#include "tests/support/testenv.h"

int main(int argc, char** argv) {
    kovanta::test::SetUpTestEnvironment();
    QGuiApplication app(argc, argv);
    return kovanta::test::RunAllTests(argc, argv);
}
