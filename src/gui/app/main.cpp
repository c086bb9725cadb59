#include "gui/app/kestrova_app.h"

int main(int argc, char** argv) {
    kestrova::CKestrovaApp app(argc, argv);
    if (!app.Start()) {
        return 0;  // another instance runs: end silently
    }
    return app.exec();
}
