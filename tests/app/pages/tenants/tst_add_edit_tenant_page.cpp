/*
 * Drives the five-step tenant form, steps 0 to 4, both through its widgets and through its state
 * object, and checks what reaches the store. Each test starts from two properties, one free and
 * one held by another tenant, then opens the form empty to create a tenant or with an id to change
 * one. Pushing the form yields a task kept in `route`, which ends with the form's result when it
 * closes. The helpers wait for loads, layout and signals, so the tests can compare state right
 * after calling them.
 */
#include "tenant_screen_fixture.h"
#include "platform/firebase/read_refusal.h"

#include "app/pages/tenants/add_edit_tenant_page.h"
#include "app/pages/tenants/tenant_rules.h"
#include "providers/settings_providers.h"
#include "platform/log.h"
#include "theme/app_theme.h"
#include "services/firestore_service.h"
#include "support/wait_or_fail.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// Stands in for the file dialog and answers with one path at once. The path is captured by value
// because the dialog is opened long after this function has returned.
FileDialog answering(const QString &file)
{
    return [file](FileDialogRequest) -> QCoro::Task<QStringList> {
        const QStringList chosen{file};
        co_return chosen;
    };
}

// Looks the index up by property id so that the tests do not depend on the order in which the page
// lists properties. Gives -1 when no option has that id.
int optionIndex(AddEditTenantPageState *state, const QString &propertyId)
{
    const QList<TenantPropertyOption> options = state->propertyOptions();
    for (int i = 0; i < options.size(); ++i)
        if (options[i].value == propertyId)
            return i;
    return -1;
}
} // namespace

class TestAddEditTenantPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TenantScreenFixture> f;
    // Optional because a task exists only once a form is pushed. A test that awaits the result
    // moves the task out, so it can be awaited once.
    std::optional<QCoro::Task<QVariant>> route;

    // The form pushed over the tenants list, once its loads have ended.
    AddEditTenantPageState *openForm(const QString &tenantId = {})
    {
        f->openAlone(QStringLiteral("TenantsPage"));
        QVariantMap args;
        // Without an id the argument is left out, and the form creates a tenant instead of
        // changing one.
        if (!tenantId.isEmpty())
            args.insert(QStringLiteral("tenantId"), tenantId);
        route = f->navigator().push(QStringLiteral("AddEditTenantPage"), args);
        auto *state = TenantScreenFixture::stateOf<AddEditTenantPageState>(f->navigator().currentScreen());
        // With no state the wait is skipped and null is returned, so the caller's QVERIFY reports
        // the failure.
        if (state)
            WAIT_OR_FAIL([state] { return !state->loading(); }, 5000);
        f->settle();
        return state;
    }
    // Clicks "next" once the frame has laid its buttons out.
    void clickNext()
    {
        // A QVERIFY that fails here returns from this helper only, so callers still compare the
        // current step after the click.
        QQuickItem *next = f->harness->find(QStringLiteral("stepNext"));
        QVERIFY(next);
        // Being visible is not enough: until layout has run, the button may have no width or reach
        // past the window's right edge, and the click would miss it.
        QTRY_VERIFY(next->isVisible() && next->width() > 0 &&
                    next->mapToScene(QPointF(next->width(), 0)).x() <= f->harness->window().width());
        ViewHarness::click(next);
    }
    static void choose(AddEditTenantPageState *state, int index)
    {
        // The spy is made before the call because the signal may be emitted inside
        // chooseProperty(). wait() sees only later emissions, so the count is checked first. The
        // signal also ends a refused choice, so callers must check the resulting index themselves.
        QSignalSpy done(state, &AddEditTenantPageState::propertyChoiceDone);
        state->chooseProperty(index);
        QVERIFY(done.count() > 0 || done.wait(5000));
    }
    static void advanceTo(AddEditTenantPageState *state, int step)
    {
        // Going from step 0 to 3 takes three calls, each of which must move exactly one step. When
        // the form refuses a step, QCOMPARE returns and so keeps the loop from running forever.
        while (state->currentStep() < step) {
            const int before = state->currentStep();
            state->nextStep();
            QCOMPARE(state->currentStep(), before + 1);
        }
    }

private slots:
    void init()
    {
        f = std::make_unique<TenantScreenFixture>();
        f->put(QStringLiteral("properties/p1"), propertyRecord("Studio Lumière", "1 rue Haute", 200));
        // The empty title makes the form label this property by its address, and tenant "t2" below
        // holds it. "p1" stays free.
        f->put(QStringLiteral("properties/p2"), propertyRecord("", "8 quai Bas", 100));
        f->put(QStringLiteral("tenants/t2"), tenantRecord("Bruno", "p2"));
    }
    void cleanup()
    {
        // The read refusal is set through a free function and not through the fixture, so it would
        // outlast the fixture and reach the next test. The route goes before the fixture because
        // the navigator it came from lives there.
        fb::setReadRefusal({});
        route.reset();
        f.reset();
    }

    // Walks the whole form: name, contact, identity, property, photo, then the save.
    void addsATenantWithAPhotoAndAProperty()
    {
        AddEditTenantPageState *state = openForm();
        QVERIFY(state);
        const QString photo = f->path(QStringLiteral("ana.png"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(photo));
        state->setFileDialog(answering(photo));

        // The spaces around the name check trimming: the stored name is expected as "Ana Lopes".
        ViewHarness::setText(f->harness->find(QStringLiteral("fullNameField")), QStringLiteral(" Ana Lopes "));
        clickNext();
        QVERIFY2(state->currentStep() == 1, qPrintable(f->messenger().text() + QLatin1Char('|') + state->property("fullName").toString()));
        ViewHarness::setText(f->harness->find(QStringLiteral("phoneField")), QStringLiteral("0601020304"));
        ViewHarness::setText(f->harness->find(QStringLiteral("emailField")), QStringLiteral("ana@mail.fr"));
        clickNext();
        QCOMPARE(state->currentStep(), 2);
        // Choosing an identity type makes its number required, so the next click must leave the
        // form on step 2 with a message. Option 1 is stored as "passport".
        state->selectIdType(1);
        clickNext();
        QCOMPARE(state->currentStep(), 2);
        QCOMPARE(f->messenger().text(), QStringLiteral("Veuillez entrer le numéro de pièce d'identité"));
        // The number field may still be hidden just after the type is chosen, so typing waits for
        // it.
        QTRY_VERIFY(f->harness->find(QStringLiteral("idNumberField"))->isVisible());
        ViewHarness::setText(f->harness->find(QStringLiteral("idNumberField")), QStringLiteral("AB123"));
        clickNext();
        QCOMPARE(state->currentStep(), 3);
        choose(state, optionIndex(state, QStringLiteral("p1")));
        QCOMPARE(state->propertyIndex(), optionIndex(state, QStringLiteral("p1")));
        clickNext();
        QCOMPARE(state->currentStep(), 4);
        state->pickImage();
        QTRY_COMPARE(state->photoAddress(), photo);

        // Emptied so that the text compared after the save cannot be left over from the refused
        // identity step.
        f->messenger().clearAll();
        // The clock stands still, so the save reads this very millisecond and the photo's name can
        // be predicted.
        const qint64 savedAtMs = Clock::nowMs();
        clickNext();
        // Ends once the form has closed itself; true is its result for a saved tenant.
        QCOMPARE(waitForTask(std::move(*route)), QVariant(true));
        QCOMPARE(f->messenger().text(), QStringLiteral("Locataire créé avec succès"));

        FirestoreService service;
        Value stored;
        // The new tenant's id is not known beforehand, so it is found as the one that is not "t2".
        for (const Value &tenant : waitForTask(service.getTenants(QStringLiteral("owner1"))))
            if (tenant["id"] != Value("t2"))
                stored = tenant;
        COMPARE_VALUES(stored["fullName"], Value("Ana Lopes"));
        COMPARE_VALUES(stored["email"], Value("ana@mail.fr"));
        COMPARE_VALUES(stored["idType"], Value("passport"));
        COMPARE_VALUES(stored["idNumber"], Value("AB123"));
        COMPARE_VALUES(stored["propertyId"], Value("p1"));
        // A field the user left alone reads back as null, not as an empty string.
        COMPARE_VALUES(stored["nationality"], Value());
        const QString url = QString::fromStdString(stored["profilePhotoUrl"].get<std::string>());
        // "temp_", the time, then a random part no other account can guess and take first.
        const QRegularExpression shape(QStringLiteral("/o/tenant_photos%2Ftemp_%1_[0-9a-f]{16}\\.jpg\\?").arg(savedAtMs));
        // In the pattern above, a single arg() call replaces only the lowest marker, %1. The "%2"
        // in "%2F", the encoded slash, therefore survives; a second arg() would overwrite it.
        QVERIFY2(shape.match(url).hasMatch(), qPrintable(url));
    }

    void refusesAPropertyThatAnotherTenantHolds()
    {
        AddEditTenantPageState *state = openForm();
        QVERIFY(state);
        const int taken = optionIndex(state, QStringLiteral("p2"));
        const TenantPropertyOption option = state->propertyOptions().at(taken);
        QCOMPARE(option.label, QStringLiteral("8 quai Bas"));
        // A taken property stays in the list, marked unavailable and naming its holder, instead of
        // being hidden.
        QCOMPARE(option.available, false);
        QCOMPARE(option.assignedTo, QStringLiteral("Déjà assigné à: Bruno"));
        QCOMPARE(state->propertyOptions().at(0).label, QStringLiteral("Aucun bien associé"));

        choose(state, taken);
        // Index 0 is the "no property" entry, so the refused choice has left the form as it was.
        QCOMPARE(state->propertyIndex(), 0);
    }

    void changingATenantWhosePropertyIsTakenWarnsAtOnce()
    {
        // Both tenants now point at "p2". The warning must name Bruno, the other holder, and not
        // Ana, whose own record is being changed.
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p2", 1600000000));
        AddEditTenantPageState *state = openForm(QStringLiteral("t1"));
        QVERIFY(state);
        QCOMPARE(state->assignmentWarning(), QStringLiteral("Ce bien est déjà assigné à Bruno"));
        advanceTo(state, 3);
        QTRY_VERIFY(f->harness->find(QStringLiteral("assignmentWarningBox"))->isVisible());
        // The warning reads on its faint orange box, on the screen or a card, in both themes.
        auto *theme = f->harness->engine().singletonInstance<QObject *>(qmlTypeId("Zelvo512", 1, 0, "Theme"));
        for (const bool dark : {false, true}) {
            theme->setProperty("dark", dark);
            const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
            const QColor box = f->harness->find(QStringLiteral("assignmentWarningBox"))->property("color").value<QColor>();
            const QColor ink = f->harness->find(QStringLiteral("assignmentWarningText"))->property("color").value<QColor>();
            for (const QColor &under : {t.scaffoldBackground, t.colorScheme.surface}) {
                // The box is translucent, so contrast has to be measured against the colour really
                // seen: a * box + (1 - a) * under per channel. With a = 0.1, a box channel of 0.5
                // over 1.0 shows as 0.05 + 0.9 = 0.95.
                const double a = box.alphaF();
                const QColor shown = QColor::fromRgbF(float(a * box.redF() + (1 - a) * under.redF()),
                                                      float(a * box.greenF() + (1 - a) * under.greenF()),
                                                      float(a * box.blueF() + (1 - a) * under.blueF()));
                // 4.5 to 1 is the WCAG AA minimum for text of normal size.
                QVERIFY2(AppTheme::contrast(ink, shown) >= 4.5,
                         qPrintable(ink.name() + " on " + shown.name() + ": " + QString::number(AppTheme::contrast(ink, shown), 'f', 2)));
            }
        }
        theme->setProperty("dark", false);
        f->messenger().clearAll();
        // The conflict blocks the property step until another choice is made, even though the user
        // did not cause it in this form.
        state->nextStep();
        QCOMPARE(state->currentStep(), 3);
        QCOMPARE(f->messenger().text(),
                 QStringLiteral("Ce bien est déjà assigné à Bruno. Veuillez en sélectionner un autre."));
        // Option 0 detaches the tenant, which clears the warning and lets the form move on.
        choose(state, 0);
        QCOMPARE(state->assignmentWarning(), QString());
        state->nextStep();
        QCOMPARE(state->currentStep(), 4);
    }

    void anActiveLeaseKeepsItsProperty()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1", 1600000000));
        // The active lease ties "t1" to "p1", so choosing "no property" below must be refused and
        // the selection must stay on "p1".
        f->put(QStringLiteral("contracts/c1"), leaseRecord("t1", "p1", 5));
        AddEditTenantPageState *state = openForm(QStringLiteral("t1"));
        QVERIFY(state);
        QCOMPARE(state->leasePropertyId(), QStringLiteral("p1"));
        advanceTo(state, 3);
        choose(state, 0);
        QCOMPARE(f->messenger().text(), QStringLiteral("Ce locataire a un bail actif sur ce bien : il ne peut pas en "
                                                       "être détaché tant que le bail est actif."));
        QCOMPARE(state->propertyIndex(), optionIndex(state, QStringLiteral("p1")));
        // The refusal speaks the language chosen since the form opened.
        for (const char *language : {"en", "tr"}) {
            f->harness->container().read(languageProvider).apply(QString::fromLatin1(language));
            // Without this, the message from the previous refusal could satisfy the comparison.
            f->messenger().clearAll();
            choose(state, 0);
            QCOMPARE(f->messenger().text(), tenants::leasePropertyLocked(QString::fromLatin1(language)));
        }
        // The loop compares with the same function the rule uses, so it would pass even if every
        // language gave one text. This literal proves that the last language, "tr", really changed
        // it.
        QVERIFY(f->messenger().text().startsWith(QStringLiteral("Bu kiracının")));
        f->harness->container().read(languageProvider).apply(QStringLiteral("fr"));
        // A refused detachment does not block the form, since the kept property is still valid.
        state->nextStep();
        QCOMPARE(state->currentStep(), 4);
    }

    // When the leases cannot be read, the form cannot tell a lease holds the tenant: it keeps the property.
    void anUnreadableLeaseKeepsTheProperty()
    {
        f->put(QStringLiteral("tenants/t1"), tenantRecord("Ana", "p1", 1600000000));
        // Set before the form opens, because the lease is read while it loads. Only "contracts"
        // fails; the null result lets the tenant and the properties load normally.
        fb::setReadRefusal([](const QString &collection) {
            return collection == QLatin1String("contracts")
                       ? std::make_exception_ptr(fb::FirebaseException(QStringLiteral("unavailable"), QStringLiteral("down")))
                       : nullptr;
        });
        // Must exist before the form opens, as the error is logged during loading.
        LogCapture log;
        AddEditTenantPageState *state = openForm(QStringLiteral("t1"));
        QVERIFY(state);
        QVERIFY(log.anyContains(QStringLiteral("Erreur lors du chargement du bail actif: ")));
        advanceTo(state, 3);
        QCOMPARE(state->propertyIndex(), optionIndex(state, QStringLiteral("p1")));
        choose(state, 0);
        // The user gets the same refusal as with a known active lease.
        QCOMPARE(f->messenger().text(), tenants::leasePropertyLocked(QStringLiteral("fr")));
        QCOMPARE(state->propertyIndex(), optionIndex(state, QStringLiteral("p1")));
        state->nextStep();
        QCOMPARE(state->currentStep(), 4);
    }

    void aChangeKeepsWhatTheFormDidNotReplace()
    {
        Value stored = tenantRecord("Ana", "p1", 1600000000);
        // A number without an identity type, and the lease id below, are values this test does not
        // touch in the form. The save must carry them over instead of clearing them.
        stored["idNumber"] = "X42";
        const QString oldPhoto = f->path(QStringLiteral("old.png"));
        const QString newPhoto = f->path(QStringLiteral("new.png"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(oldPhoto) && image.save(newPhoto));
        stored["profilePhotoUrl"] = oldPhoto.toStdString();
        stored["currentLeaseId"] = "c7";
        f->put(QStringLiteral("tenants/t1"), stored);
        AddEditTenantPageState *state = openForm(QStringLiteral("t1"));
        QVERIFY(state);
        state->setFileDialog(answering(newPhoto));
        advanceTo(state, 4);
        state->pickImage();
        QTRY_COMPARE(state->photoAddress(), newPhoto);
        QList<QQuickItem *> images;
        collectItems(f->harness->find(QStringLiteral("photoCircle")), QStringLiteral("photoImage"), images);
        QCOMPARE(images.size(), 1);
        // Waits until the picture has been decoded; removing the file earlier would break the
        // preview too, not just the upload.
        QTRY_COMPARE(images.first()->property("status").toInt(), 1 /* Image.Ready */);
        // The picked file vanishes before the save, so its upload fails.
        QVERIFY(QFile::remove(newPhoto));

        LogCapture log;
        f->messenger().clearAll();
        state->nextStep();
        // The failed upload is logged but does not stop the save: the form still closes with true
        // and the record keeps its old photo.
        QCOMPARE(waitForTask(std::move(*route)), QVariant(true));
        QVERIFY(log.anyContains(QStringLiteral("Error uploading tenant profile photo: ")));
        const Value after = f->fields(QStringLiteral("tenants/t1"));
        COMPARE_VALUES(after["profilePhotoUrl"], Value(oldPhoto.toStdString()));
        COMPARE_VALUES(after["idNumber"], Value("X42"));
        COMPARE_VALUES(after["idType"], Value());
        COMPARE_VALUES(after["currentLeaseId"], Value("c7"));
        QCOMPARE(f->messenger().text(), QStringLiteral("Locataire mis à jour avec succès"));
    }
};

QTEST_MAIN(TestAddEditTenantPage)
#include "tst_add_edit_tenant_page.moc"
