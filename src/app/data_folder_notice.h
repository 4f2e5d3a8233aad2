#pragma once

#include "platform/desktop/single_instance.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// A data folder that the start found it cannot write in: the notice above every screen names the
// folder and the cause in the interface language, for the whole run.
class DataFolderNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown CONSTANT)
public:
    using QObject::QObject;

    // What the start found; none when the folder can be written. Set before the views load.
    static void setProblem(std::optional<SingleInstance::FolderProblem> problem);

    static bool shown();
    Q_INVOKABLE static QString text(const QString &language);
};
