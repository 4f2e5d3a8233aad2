/*
 * Turns a folder name and the command line into the engine's start description. Paths are only
 * joined here; Engine::create later makes relative ones absolute.
 */
#include "bundle.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

QString joined(const QString &dir, const QString &name)
{
    return dir + QLatin1Char('/') + name;
}

bool isUtf8(const char *text)
{
    // Stateless makes a sequence cut off at the end of the text an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString runs it and sets the error flag.
    const QString decoded = decoder.decode(QByteArrayView(text));
    return !decoder.hasError();
}

} // namespace

engine::BundleDescription describeBundle(const QString &dirName, std::vector<std::string> entryArguments)
{
    engine::BundleDescription bundle;
    bundle.assetsPath = joined(dirName, QString::fromLatin1(engine::kAssetsDirName));
    bundle.icuDataPath = joined(dirName, QStringLiteral("icudtl.dat"));
    bundle.appLibraryPath = joined(dirName, QStringLiteral("app.so"));
    bundle.entryArguments = std::move(entryArguments);
    return bundle;
}

std::vector<std::string> entryArgumentsFrom(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    if (!argv)
        return arguments;
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // A null argument also leaves an empty string, so later ones keep their positions.
        arguments.emplace_back(arg && isUtf8(arg) ? std::string(arg) : std::string());
    }
    return arguments;
}
