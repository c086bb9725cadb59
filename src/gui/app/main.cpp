#include <cstdio>
#include <cstring>

#include "core/model/version.h"
#include "gui/app/kestrova_app.h"

namespace {

// --help and --version answer before any window system is needed, so that they work in a
// terminal without a display and in packaging scripts. True when one of them was given.
bool AnsweredInformationOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrova %s\n", kestrova::kVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: kestrova [--data-dir DIR] [ADDRESS | FILE]\n"
                "       kestrova --help | --version\n\n"
                "Starts the Kestrova news reader, or shows its window when it runs already.\n"
                "An ADDRESS (http, https, feed: or file:) opens the dialog for a new feed\n"
                "with it; a local feed FILE can be subscribed to or just shown.\n\n"
                "  --data-dir DIR  keep feeds, articles and settings in DIR (also\n"
                "                  KESTROVA_DATA_DIR)\n"
                "  --help          print this text and end\n"
                "  --version       print the version and end\n");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (AnsweredInformationOption(argc, argv)) {
        return 0;
    }
    kestrova::CKestrovaApp app(argc, argv);
    if (!app.Start()) {
        return app.StartExitCode();  // another instance runs, or the arguments were wrong
    }
    return app.exec();
}
