#pragma once

#include "platform/lists/row_model.h"
#include "app/shell/choice_rows.h"
#include "app/shell/screen_state.h"
#include "app/shell/snack_bar_messenger.h"
#include "platform/desktop/file_dialog.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// A property the tenant can be given, keyed by its id ("" for none); `assignedTo` names the tenant
// who holds it.
struct TenantPropertyOption {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString assignedTo MEMBER assignedTo)
    Q_PROPERTY(bool available MEMBER available)
public:
    QString value;
    QString label;
    QString assignedTo;
    bool available = true;
    static QString keyOf(const TenantPropertyOption &option) { return option.value; }
    bool operator==(const TenantPropertyOption &) const = default;
};

// The five-step form that adds a tenant or changes one: name, contact, identity document, property,
// photo and notes.
class AddEditTenantPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tenantId READ tenantId WRITE setTenantId NOTIFY tenantIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY tenantIdChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString fullName MEMBER m_fullName NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString idNumber MEMBER m_idNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QString nationality MEMBER m_nationality NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY fieldsChanged)
    // The three identity types, keyed by their value; `idTypeIndex` -1 while none is chosen.
    Q_PROPERTY(InPlaceListModel *idTypeOptions READ idTypeOptionsModel CONSTANT)
    Q_PROPERTY(int idTypeIndex READ idTypeIndex NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasIdType READ hasIdType NOTIFY fieldsChanged)
    // "noProperty" first, then the landlord's properties.
    Q_PROPERTY(InPlaceListModel *propertyOptions READ propertyOptionsModel CONSTANT)
    Q_PROPERTY(int propertyIndex READ propertyIndex NOTIFY propertiesChanged)
    Q_PROPERTY(QString assignmentWarning READ assignmentWarning NOTIFY propertiesChanged)
    // The active lease's property, which the tenant keeps while the lease runs; empty without one.
    Q_PROPERTY(QString leasePropertyId READ leasePropertyId NOTIFY propertiesChanged)
    // What the photo circle shows: the picked file, else the stored photo's address, else empty.
    Q_PROPERTY(QString photoAddress READ photoAddress NOTIFY photoChanged)
public:
    static constexpr int kStepCount = 5;

    explicit AddEditTenantPageState(QObject *parent = nullptr);

    QString tenantId() const { return m_tenantId; }
    void setTenantId(const QString &id);
    bool editing() const { return !m_tenantId.isEmpty(); }
    int currentStep() const { return m_currentStep; }
    int stepCount() const { return kStepCount; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    QList<ChoiceRow> idTypeOptions() const;
    InPlaceListModel *idTypeOptionsModel() { return &m_idTypeOptions; }
    int idTypeIndex() const;
    bool hasIdType() const { return m_idType.has_value(); }
    QList<TenantPropertyOption> propertyOptions() const;
    InPlaceListModel *propertyOptionsModel() { return &m_propertyOptions; }
    int propertyIndex() const;
    QString assignmentWarning() const { return m_assignmentWarning.value_or(QString()); }
    QString leasePropertyId() const { return m_leasePropertyId; }
    QString photoAddress() const;

    // The message of the current step's first failed check; empty when the step passes.
    Q_INVOKABLE QString validateCurrentStep() const;
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void selectIdType(int index);
    // `index` in `propertyOptions`; a property held by another tenant cannot be chosen.
    Q_INVOKABLE void chooseProperty(int index);
    Q_INVOKABLE void pickImage();

    // Tests answer the file-open dialog in the user's place.
    void setFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }

signals:
    void tenantIdChanged();
    void currentStepChanged();
    void loadingChanged();
    void savingChanged();
    void fieldsChanged();
    void propertiesChanged();
    void photoChanged();
    // A property choice has been applied (or refused).
    void propertyChoiceDone();

protected:
    void start() override;
    // A form keeps what was typed when the signed-in user changes.
    void restart() override {}

private:
    // A red floating snack bar, the forms' shared error display.
    void showError(const QString &text) { messenger().showError(text, true); }
    QCoro::Task<> _loadProperties();
    QCoro::Task<> _loadPropertyAssignments(QString ownerId);
    QCoro::Task<> _loadActiveLease(QString ownerId);
    QCoro::Task<> _loadTenant();
    QCoro::Task<> _checkPropertyAssignment(std::optional<QString> propertyId);
    QCoro::Task<> _chooseProperty(std::optional<QString> propertyId);
    QCoro::Task<> _pickImage();
    QCoro::Task<> _saveTenant();
    void setLoading(bool loading);
    void setSaving(bool saving);

    QString m_tenantId;
    int m_currentStep = 0;
    bool m_loading = true;
    bool m_saving = false;
    QString m_fullName, m_phone, m_email, m_idNumber, m_nationality, m_notes;
    std::optional<QString> m_idType;
    std::optional<QString> m_selectedProperty;
    QString m_pickedPhoto;
    // The address of the photo stored with the tenant when the form opened.
    std::optional<QString> m_storedPhoto;
    // Cleared when a new photo is picked, so the circle shows the new one.
    bool m_showStoredPhoto = true;
    std::vector<Value> m_properties;
    QHash<QString, QString> m_assignments;
    RowModel<TenantPropertyOption> m_propertyOptions{this};
    RowModel<ChoiceRow> m_idTypeOptions{this};
    std::optional<QString> m_assignmentWarning;
    QString m_leasePropertyId;
    // The active lease could not be read: the stored property stays, even when it is none.
    bool m_leaseLockUnknown = false;
    bool propertyLocked() const { return m_leaseLockUnknown || !m_leasePropertyId.isEmpty(); }
    FileDialog m_fileDialog;
};
