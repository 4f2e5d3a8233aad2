// A running program's export: makes an export work folder for the given owner, with one file in
// it, prints its path and holds it until its input closes (or it is killed).
#include "platform/desktop/temporary_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !ensureApplicationTemporaryFolder())
        return 2;
    const QString folder = createExportWorkFolder(QString::fromLocal8Bit(argv[1]));
    QFile report(folder + QStringLiteral("/zelvo512_export_1.pdf"));
    if (folder.isEmpty() || !report.open(QIODevice::WriteOnly) || report.write("%PDF-1.4\n") != 9)
        return 1;
    report.close();
    std::printf("%s\n", qPrintable(folder));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
