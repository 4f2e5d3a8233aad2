#pragma once
// What the keyboard suites share: the places they show, the application started on the crawler's
// data folder in one language, and the steps a task by keys alone is made of (a field typed, a row
// chosen from a list, a date picked, a step form moved on).
#include "keyboard_walk.h"

#include "platform/firebase/document_values.h"

#include <QTemporaryDir>

class AppKeyboard : public KeyboardWalk {
public:
    // The home tabs and the screens one or two clicks past them, walked in every language.
    static const QList<Place> &places();
    // The screens past the home tabs, walked in one language: the crawler reads their names in every one.
    static const QList<Place> &furtherPlaces();
    // The console's pages with controls of their own, walked in every language.
    static QList<Place> consolePlaces();
    // The place of either table named `name`.
    static const Place &placeNamed(const QString &name);

    // Sets the suite's keychain and fonts up, and back.
    static void setUpSuite();
    static void tearDownSuite();
    // A test's rows: one per language, its "row" column the language.
    static void languageRows();
    // The application shown in `row`'s language on a crawler's data folder made in `dir`, its file
    // dialog answering with "bail-signé.pdf"; the test has failed when it could not.
    void start(const QString &row, const QTemporaryDir &dir);

    // The screen's state: the object under it that holds `property`.
    static QObject *stateOf(QQuickItem *screen, const char *property);
    // The records of `collection` whose `field` holds `value`.
    static int storedWith(const QString &collection, const char *field, const QString &value);
    // The one stored record of `collection` whose `field` holds `value`.
    static Value storedRecord(const QString &collection, const char *field, const QString &value);

    // Tab to the field named `field`, then `text` typed into it.
    bool typeInto(const QString &place, const QString &field, const QString &text);
    // The combo box that has the focus: its list opened by Space, the next row reached by the arrow
    // and chosen by Enter: another row is chosen.
    void chooseFromList(const QString &place);
    // The combo box that has the focus: its list opened by Space, the arrow moved down to the row
    // that reads `text` and Enter on it.
    void chooseRow(const QString &place, const QString &text);
    // A step form's step moved on by Enter on its button.
    void nextStep(const QString &place);
    // The date picker opened by Enter on the tile that has the focus: a day reached by Tab, then by
    // the arrows (`moves`), and picked by Space. The day picked.
    int pickDay(const QString &place, const QList<Qt::Key> &moves);
    // The snack bar's text, once it says `text`.
    bool snackSays(const QString &text);
    // The step form of the current screen standing on its step, the slide to it over: the steps
    // beside it have left the Tab order.
    void stepShown(int step);
};
