#pragma once

#include "platform/value.h"
#include "app/shell/choice_rows.h"
#include "app/shell/screen_state.h"
#include "platform/lists/row_model.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <vector>

class ProviderContainer;

// State of the document form: a new document (a picked file with its name, type, optional
// property and notes, uploaded and then recorded under one new id) or the details of an existing
// one.
class AddEditDocumentPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    // Empty to add a document; set before the component completes.
    Q_PROPERTY(QString documentId READ documentId WRITE setDocumentId NOTIFY documentIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY documentIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged)
    // The four types, keyed by their value; the selected one's index, -1 for none.
    Q_PROPERTY(InPlaceListModel *typeChoices READ typeChoicesModel CONSTANT)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedType READ selectedType NOTIFY selectionChanged)
    // Keyed by the property's id: "no property" (key "") first, then the owner's properties; the
    // selected one's index, -1 for an id that is not in the list.
    Q_PROPERTY(InPlaceListModel *propertyChoices READ propertyChoicesModel CONSTANT)
    Q_PROPERTY(int propertyIndex READ propertyIndex NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedPropertyId READ selectedPropertyId NOTIFY selectionChanged)
    Q_PROPERTY(bool hasPickedFile READ hasPickedFile NOTIFY pickedChanged)
    Q_PROPERTY(QString pickedName READ pickedName NOTIFY pickedChanged)
    Q_PROPERTY(bool showFileTile READ showFileTile NOTIFY pickedChanged)
    // The fields' messages after a save was tried; empty when valid.
    Q_PROPERTY(QString nameError READ nameError NOTIFY validationChanged)
    Q_PROPERTY(QString typeError READ typeError NOTIFY validationChanged)
public:
    explicit AddEditDocumentPageState(QObject *parent = nullptr);
    ~AddEditDocumentPageState() override;


    QString documentId() const { return m_documentId; }
    void setDocumentId(const QString &id);
    bool editing() const { return !m_documentId.isEmpty(); }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString notes() const { return m_notes; }
    void setNotes(const QString &notes);
    QList<ChoiceRow> typeChoices() const;
    InPlaceListModel *typeChoicesModel() { return &m_typeChoices; }
    int typeIndex() const;
    QString selectedType() const { return m_selectedType; }
    QList<ChoiceRow> propertyChoices() const;
    InPlaceListModel *propertyChoicesModel() { return &m_propertyChoices; }
    int propertyIndex() const;
    QString selectedPropertyId() const { return m_selectedPropertyId; }
    bool hasPickedFile() const { return !m_pickedFile.isEmpty(); }
    QString pickedName() const { return m_pickedName; }
    bool showFileTile() const { return !editing() || hasPickedFile(); }
    // In the current language: the checks keep their rule's key.
    QString nameError() const { return m_nameError.isEmpty() ? QString() : text(m_nameError); }
    QString typeError() const { return m_typeError.isEmpty() ? QString() : text(m_typeError); }

    Q_INVOKABLE void selectType(int index);
    Q_INVOKABLE void selectProperty(int index);
    Q_INVOKABLE void pickFile();
    Q_INVOKABLE void clearPickedFile();
    Q_INVOKABLE void save();

signals:
    void documentIdChanged();
    void loadingChanged();
    void savingChanged();
    void nameChanged();
    void notesChanged();
    void selectionChanged();
    void propertiesChanged();
    void pickedChanged();
    void validationChanged();

protected:
    void start() override;
    // A form keeps what was typed when the signed-in user changes.
    void restart() override {}

private:
    QCoro::Task<> _loadProperties();
    QCoro::Task<> _loadDocument();
    QCoro::Task<> _pickFile();
    QCoro::Task<> _saveDocument();
    QCoro::Task<> addDocument(QString ownerId);
    QCoro::Task<> updateDocument();
    bool validate();
    void setLoading(bool loading);
    void setSaving(bool saving);
    QString text(const QString &key) const;
    // The notes, trimmed, or null when nothing is left.
    Value notesValue() const;

    QPointer<ProviderContainer> m_container;
    QString m_documentId;
    bool m_loading = true;
    bool m_saving = false;
    QString m_name;
    QString m_notes;
    QString m_selectedType;
    QString m_selectedPropertyId;
    QString m_pickedFile;
    QString m_pickedName;
    // The keys of the failed checks, empty when the field passes.
    QString m_nameError;
    QString m_typeError;
    // {id, title} of the owner's properties, in the order read.
    std::vector<std::pair<QString, QString>> m_properties;
    RowModel<ChoiceRow> m_typeChoices{this};
    RowModel<ChoiceRow> m_propertyChoices{this};
};
