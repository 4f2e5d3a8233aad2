/*
 * Checks how ProviderContainer creates, shares and replaces the objects of its providers, both
 * from C++ and from QML. The providers at the top are shared by the tests, while the objects
 * belong to each container, which runs a factory at the first read and keeps the result.
 * counterCreations counts factory runs across containers, so a test that checks it sets it to 0
 * first.
 */
#include "providers/provider_container.h"
#include "support/view_harness.h"

#include <QQmlComponent>

#include <QTest>

namespace {
int counterCreations = 0;

struct Counter {
    int value = 0;
};
Provider<Counter> counterProvider("testCounterProvider", [](ProviderContainer &) {
    ++counterCreations;
    return std::make_shared<Counter>();
});

// A provider that depends on another one.
struct Doubled {
    int value;
};
Provider<Doubled> doubledProvider("testDoubledProvider", [](ProviderContainer &c) {
    // Reads through the container passed in, so an override made there reaches this value too. The
    // number is fixed at creation and does not follow later changes of the counter.
    return std::make_shared<Doubled>(Doubled{c.read(counterProvider).value * 2});
});

class Named : public QObject {
    Q_OBJECT
};
Provider<Named> namedProvider("testNamedProvider", [](ProviderContainer &) { return std::make_shared<Named>(); });
} // namespace

class TestProviderContainer : public QObject {
    Q_OBJECT
private slots:
    void createdLazilyOncePerContainer()
    {
        counterCreations = 0;
        ProviderContainer container;
        QVERIFY(!container.hasCreated(counterProvider));
        QCOMPARE(counterCreations, 0);
        // read() gives a reference to the kept object, so this write is visible to the next read.
        container.read(counterProvider).value = 5;
        QCOMPARE(container.read(counterProvider).value, 5);
        QCOMPARE(counterCreations, 1);

        ProviderContainer other;
        QCOMPARE(other.read(counterProvider).value, 0);
        QCOMPARE(counterCreations, 2);
    }

    void dependenciesReadThroughTheSameContainer()
    {
        ProviderContainer container;
        // Has to come before the first read of doubledProvider, whose factory takes the counter's
        // value then: 21 * 2 = 42.
        container.read(counterProvider).value = 21;
        QCOMPARE(container.read(doubledProvider).value, 42);
    }

    void overridesReplaceTheFactory()
    {
        counterCreations = 0;
        ProviderContainer container;
        auto fake = std::make_shared<Counter>(Counter{100});
        container.overrideWithValue(counterProvider, fake);
        // Addresses are compared, so a copy of the given object would not pass.
        QCOMPARE(&container.read(counterProvider), fake.get());
        // The dependent provider sees the override as well: 100 * 2 = 200.
        QCOMPARE(container.read(doubledProvider).value, 200);
        QCOMPARE(counterCreations, 0);

        ProviderContainer viaFactory;
        viaFactory.overrideWith(counterProvider, [](ProviderContainer &) { return std::make_shared<Counter>(Counter{3}); });
        QCOMPARE(viaFactory.read(counterProvider).value, 3);
    }

    void qobjectProvidersByNameForTheViews()
    {
        ProviderContainer container;
        QObject *byName = container.get(QStringLiteral("testNamedProvider"));
        QVERIFY(byName);
        QCOMPARE(byName, static_cast<QObject *>(&container.read(namedProvider)));
        QCOMPARE(container.get(QStringLiteral("testCounterProvider")), nullptr); // not a QObject
        QCOMPARE(container.get(QStringLiteral("noSuchProvider")), nullptr);
    }

    void viewsReachTheirEnginesContainer()
    {
        ViewHarness harness;
        QQmlComponent component(&harness.engine());
        component.setData("import QtQml\nimport Zelvo512\nQtObject { property QtObject p: Providers.get(\"testNamedProvider\") }", QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Comparing addresses shows that QML reached the container of its own engine, and not
        // another one with an equal object.
        QCOMPARE(object->property("p").value<QObject *>(), static_cast<QObject *>(&harness.container().read(namedProvider)));
    }
};

QTEST_MAIN(TestProviderContainer)
#include "tst_provider_container.moc"
