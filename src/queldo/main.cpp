/*
 * Builds the application from the command line; what Run returns becomes the exit code.
 */
#include "queldo/shell/application.h"

int main(int argc, char** argv) {
    const strevan::CQUELDO_GUIApp application(argc, argv);
    return strevan::CQUELDO_GUIApp::Run();
}
