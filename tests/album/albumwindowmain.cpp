// The album's window tests need a real QApplication on the offscreen platform, made after the
// private test environment has pointed Qt at it.
#include <QtWidgets/QApplication>

#include "tests/support/testenv.h"

int main(int argc, char** argv) {
    kovanta::test::SetUpTestEnvironment();
    QApplication app(argc, argv);
    return kovanta::test::RunAllTests(argc, argv);
}
