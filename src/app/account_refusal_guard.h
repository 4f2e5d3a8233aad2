#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// While the application runs: when the signed-in account is found banned or suspended and signed
// out, every route leaves and the sign-in screen is alone on the stack (it shows why).
class AccountRefusalGuard : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;
};
