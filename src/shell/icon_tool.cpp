// Writes the launcher icon at the sizes desktops look for, as the hicolor theme lays them
// out: <folder>/<N>x<N>/apps/quillbox.png. Run by the build.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "shell/qt/status_icon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s folder size...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) return 2;
        const QString size = QString::number(side) + 'x' + QString::number(side);
        const QString dir = folder + '/' + size + "/apps";
        if (!QDir().mkpath(dir) || !quillbox::shell::pawImage(side).save(dir + "/quillbox.png", "PNG")) {
            std::fprintf(stderr, "cannot write the %s icon in %s\n", qPrintable(size), argv[1]);
            return 1;
        }
    }
    return 0;
}
