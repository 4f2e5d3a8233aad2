/*
 * Tests ImagePicker and FilePicker without a real dialog. Both take a FileDialog function that
 * receives a request and returns a coroutine with the chosen paths; answeredBy() supplies one that
 * records the request in a ScriptedDialog and gives a prepared answer. The tests run the pick to
 * its end with waitForTask(), then check both the result and the request. One test uses a
 * Completer instead, to hold the dialog open and see that the pick stays unfinished.
 */
#include "platform/async/completer.h"
#include "platform/async/wait.h"
#include "platform/desktop/file_picker.h"
#include "platform/desktop/image_picker.h"
#include "support/temp_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Stands in for the user at the file-open dialog: records what was asked and answers with the
// files given (none: cancelled).
struct ScriptedDialog {
    // Gets one entry for each dialog opened, so its size shows whether a pick asked more than
    // once.
    QList<FileDialogRequest> requests;
    QStringList answer;
};

// The script is shared between the returned function and the test, so the test can read the
// requests after the pick.
FileDialog answeredBy(std::shared_ptr<ScriptedDialog> script)
{
    return [script](FileDialogRequest request) -> QCoro::Task<QStringList> {
        script->requests.append(request);
        // The answer is passed as a parameter, which a coroutine copies into its own frame. A
        // captured value would live in the lambda object instead, and that temporary is gone as
        // soon as this statement ends.
        return [](QStringList answer) -> QCoro::Task<QStringList> { co_return answer; }(script->answer);
    };
}

// Takes the Completer by value, so the coroutine frame holds its own copy while it is suspended.
QCoro::Task<QStringList> awaitAnswer(Completer<QStringList> answer) { co_return co_await answer; }

} // namespace

class TestPickers : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString makeFile(const QString &name, const QByteArray &bytes) { return writeTempFile(m_dir, name, bytes); }

private slots:
    void imagesGroupOffersTheImageTypes()
    {
        // The whole list is spelled out, so adding or dropping an image type has to be repeated
        // here.
        QCOMPARE(ImagePicker::imagesNameFilter(),
                 QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"));
    }

    void pickImage_data()
    {
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<QString>("picked");
        // Only the path is built here; pickImage() writes the file before it picks.
        QTest::newRow("chosen") << QStringList{m_dir.filePath(QStringLiteral("tenant.jpg"))} << m_dir.filePath(QStringLiteral("tenant.jpg"));
        QTest::newRow("cancelled") << QStringList{} << QString();
    }
    void pickImage()
    {
        QFETCH(QStringList, answer);
        QFETCH(QString, picked);
        // These 5000 bytes are not an image, so a picker that decoded, scaled or recompressed the
        // file could not give them back unchanged.
        const QByteArray photo(5000, 'x');
        makeFile(QStringLiteral("tenant.jpg"), photo);
        auto script = std::make_shared<ScriptedDialog>();
        script->answer = answer;
        ImagePicker picker(answeredBy(script));
        const auto result = waitForTask(picker.pickImage(ImagePicker::kSingleImageMaxSize, ImagePicker::kSingleImageMaxSize,
                                                         ImagePicker::kImageQuality));
        // A cancelled pick is an empty optional, which value_or() turns into the empty string of
        // that row.
        QCOMPARE(result.value_or(QString()), picked);
        QCOMPARE(script->requests.size(), 1);
        QCOMPARE(script->requests[0].nameFilter, ImagePicker::imagesNameFilter());
        QVERIFY(!script->requests[0].multiple);
        // The desktop hands back the chosen file itself, untouched.
        QFile f(m_dir.filePath(QStringLiteral("tenant.jpg")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), photo);
    }

    void pickMultiImage_data()
    {
        QTest::addColumn<QStringList>("answer");
        // The names are not in alphabetical order, so a picker that sorted them would fail. The
        // files need not exist, as the paths are compared only as text.
        QTest::newRow("three in the given order") << QStringList{QStringLiteral("/photos/c.png"), QStringLiteral("/photos/a.webp"),
                                                                 QStringLiteral("/photos/b.tiff")};
        QTest::newRow("cancelled") << QStringList{};
    }
    void pickMultiImage()
    {
        QFETCH(QStringList, answer);
        auto script = std::make_shared<ScriptedDialog>();
        script->answer = answer;
        ImagePicker picker(answeredBy(script));
        QCOMPARE(waitForTask(picker.pickMultiImage(ImagePicker::kMultiImageMaxSize, ImagePicker::kMultiImageMaxSize,
                                                   ImagePicker::kImageQuality)),
                 answer);
        QCOMPARE(script->requests.size(), 1);
        QCOMPARE(script->requests[0].nameFilter, ImagePicker::imagesNameFilter());
        QVERIFY(script->requests[0].multiple);
    }

    void thePickWaitsForTheUser()
    {
        Completer<QStringList> user;
        // The lambda holds a copy of the Completer; completing the original below ends the wait on
        // that copy.
        ImagePicker picker([user](FileDialogRequest) { return awaitAnswer(user); });
        auto pick = picker.pickMultiImage(1200, 1200, 85);
        // Gives pending work a chance to run, so that the check below shows a pick really waiting
        // for the answer and not one that merely had no turn yet.
        QCoreApplication::processEvents();
        QVERIFY(!pick.isReady());
        user.complete({QStringLiteral("/photos/a.jpg")});
        // A QCoro task can be moved but not copied.
        QCOMPARE(waitForTask(std::move(pick)), QStringList{QStringLiteral("/photos/a.jpg")});
    }

    void pickFileGivesPathNameAndBytes()
    {
        // A space and an accented letter check that the name survives the way from path to result.
        const QString path = makeFile(QStringLiteral("bail signé.pdf"), QByteArrayLiteral("%PDF-1.7 lease"));
        auto script = std::make_shared<ScriptedDialog>();
        script->answer = {path};
        FilePicker picker(answeredBy(script));
        const auto picked = waitForTask(picker.pickFile());
        QVERIFY(picked.has_value());
        QCOMPARE(picked->path, path);
        QCOMPARE(picked->name, QStringLiteral("bail signé.pdf"));
        QCOMPARE(picked->bytes, QByteArrayLiteral("%PDF-1.7 lease"));
        QCOMPARE(script->requests.size(), 1);
        // An empty filter is how the request says that files are not limited by type.
        QVERIFY(script->requests[0].nameFilter.isEmpty()); // any type
        QVERIFY(!script->requests[0].multiple);
    }

    void pickFileCancelledGivesNothing()
    {
        auto script = std::make_shared<ScriptedDialog>();
        // The answer stays empty, which stands for a cancelled dialog: the result is no file at
        // all, unlike the unreadable file in the next test.
        FilePicker picker(answeredBy(script));
        QVERIFY(!waitForTask(picker.pickFile()).has_value());
    }

    void aFileThatCannotBeReadComesWithoutData()
    {
        // This file is not created. The pick still succeeds with path and name but empty bytes, so
        // a caller must not take a result as proof that there is data.
        const QString path = m_dir.filePath(QStringLiteral("vanished.pdf"));
        auto script = std::make_shared<ScriptedDialog>();
        script->answer = {path};
        FilePicker picker(answeredBy(script));
        const auto picked = waitForTask(picker.pickFile());
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QStringLiteral("vanished.pdf"));
        QVERIFY(picked->bytes.isEmpty());
    }
};

QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
