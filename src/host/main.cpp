#include "engine.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv)
{
    Engine engine(argc, argv);
    QStringList entryArgs = QCoreApplication::arguments();
    if (!entryArgs.isEmpty())
        entryArgs.removeFirst();

    MainWindow window(engine);
    if (!engine.runEntry(entryArgs))
        return 1;
    window.create(QStringLiteral("zelvo512"));
    return engine.exec();
}
