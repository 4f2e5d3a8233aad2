#pragma once

#include "contracts_screen_state.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// An entry of the lease form's choices, keyed by its value ("" for the hint entry): a disabled one
// cannot be chosen and says why on its lines.
struct ContractChoice {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool disabled MEMBER disabled)
    Q_PROPERTY(QString line1 MEMBER line1)
    Q_PROPERTY(QString line2 MEMBER line2)
public:
    QString value;
    QString label;
    bool disabled = false;
    QString line1;
    QString line2;
    static QString keyOf(const ContractChoice &choice) { return choice.value; }
    bool operator==(const ContractChoice &) const = default;
};

// The four-page lease form: property and tenant; rent, currency and dates; deposit and due day;
// reminders and notes. Creates a lease, or edits the one named by `contractId`.
class AddEditContractPageState : public ContractsScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString contractId READ contractId WRITE setContractId NOTIFY contractIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY contractIdChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString monthlyRent READ monthlyRent WRITE setMonthlyRent NOTIFY fieldsChanged)
    Q_PROPERTY(QString deposit READ deposit WRITE setDeposit NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY fieldsChanged)
    // The hint entry first, then the records.
    Q_PROPERTY(InPlaceListModel *propertyOptions READ propertyOptionsModel CONSTANT)
    Q_PROPERTY(InPlaceListModel *tenantOptions READ tenantOptionsModel CONSTANT)
    Q_PROPERTY(int propertyIndex READ propertyIndex NOTIFY fieldsChanged)
    Q_PROPERTY(int tenantIndex READ tenantIndex NOTIFY fieldsChanged)
    // "EUR (€)" …, keyed by the code.
    Q_PROPERTY(InPlaceListModel *currencyOptions READ currencyOptionsModel CONSTANT)
    Q_PROPERTY(int currencyIndex READ currencyIndex NOTIFY fieldsChanged)
    Q_PROPERTY(QString selectedCurrency READ selectedCurrency NOTIFY fieldsChanged)
    // "dd/MM/yyyy", empty when none.
    Q_PROPERTY(QString startDateText READ startDateText NOTIFY fieldsChanged)
    Q_PROPERTY(QString endDateText READ endDateText NOTIFY fieldsChanged)
    Q_PROPERTY(bool noEndDate READ noEndDate WRITE setNoEndDate NOTIFY fieldsChanged)
    Q_PROPERTY(int dueDay READ dueDay NOTIFY fieldsChanged)
    Q_PROPERTY(bool autoReminders READ autoReminders WRITE setAutoReminders NOTIFY fieldsChanged)
    // The chosen property's rent as the info box shows it; empty when unknown.
    Q_PROPERTY(QString propertyRentText READ propertyRentText NOTIFY fieldsChanged)
public:
    static constexpr int kStepCount = 4;

    explicit AddEditContractPageState(QObject *parent = nullptr);

    QString contractId() const { return m_contractId; }
    void setContractId(const QString &id);
    bool editing() const { return !m_contractId.isEmpty(); }
    int currentStep() const { return m_currentStep; }
    bool loading() const { return m_isLoading; }
    bool saving() const { return m_isSaving; }
    QString monthlyRent() const { return m_monthlyRent; }
    void setMonthlyRent(const QString &text);
    QString deposit() const { return m_deposit; }
    void setDeposit(const QString &text);
    QString notes() const { return m_notes; }
    void setNotes(const QString &text);
    QList<ContractChoice> propertyOptions() const;
    InPlaceListModel *propertyOptionsModel() { return &m_propertyOptions; }
    QList<ContractChoice> tenantOptions() const;
    InPlaceListModel *tenantOptionsModel() { return &m_tenantOptions; }
    int propertyIndex() const;
    int tenantIndex() const;
    static QList<ContractChoice> currencyOptions();
    InPlaceListModel *currencyOptionsModel() { return &m_currencyOptions; }
    int currencyIndex() const;
    QString selectedCurrency() const { return m_selectedCurrency.value_or(QString()); }
    QString startDateText() const;
    QString endDateText() const;
    bool noEndDate() const { return m_noEndDate; }
    void setNoEndDate(bool on);
    int dueDay() const { return m_dueDay.value_or(0); }
    bool autoReminders() const { return m_autoReminders; }
    void setAutoReminders(bool on);
    QString propertyRentText() const;

    // Indexes into the option lists; 0 is the "no choice" entry.
    Q_INVOKABLE void chooseProperty(int index);
    Q_INVOKABLE void chooseTenant(int index);
    Q_INVOKABLE void chooseCurrency(int index);
    Q_INVOKABLE void setDueDay(int day);
    // The pickers' ranges as {minimum, initial, maximum} ("yyyy-MM-dd"), the initial date inside.
    Q_INVOKABLE QVariantMap startDateRange() const;
    Q_INVOKABLE QVariantMap endDateRange() const;
    // A day chosen in a picker ("yyyy-MM-dd"), taken at local midnight.
    Q_INVOKABLE void pickStartDate(const QString &isoDate);
    Q_INVOKABLE void pickEndDate(const QString &isoDate);

    // The current page's first failed rule's message, empty when it passes.
    QString validationMessage() const;
    Q_INVOKABLE bool _validateCurrentStep();
    Q_INVOKABLE void _nextStep();
    Q_INVOKABLE void _previousStep();

    // The map a save hands to the data service, keys in order.
    Value contractMap() const;

signals:
    void contractIdChanged();
    void currentStepChanged();
    void loadingChanged();
    void savingChanged();
    void fieldsChanged();
    void optionsChanged();
    // A save has ended, with or without success.
    void saveDone(bool ok);

protected:
    void start() override;

private:
    QCoro::Task<> _loadData();
    QCoro::Task<> _loadOccupiedPropertiesAndAssignedTenants(QString uid);
    QCoro::Task<> _loadContract();
    QCoro::Task<> _chooseProperty(std::optional<QString> propertyId);
    QCoro::Task<> _saveContract();
    QCoro::Task<> scheduleReminders(FirestoreService &service, QString contractId, QString propertyId);
    void setLoading(bool loading);
    void setSaving(bool saving);
    std::optional<QString> nonEmpty(const std::optional<QString> &id) const;

    QString m_contractId;
    int m_currentStep = 0;
    QString m_monthlyRent, m_deposit, m_notes;
    std::optional<QString> m_selectedPropertyId, m_selectedTenantId, m_selectedCurrency;
    std::optional<QDateTime> m_startDate, m_endDate;
    std::optional<int> m_dueDay;
    bool m_autoReminders = true;
    bool m_noEndDate = false;
    std::vector<Value> m_properties, m_tenants;
    QHash<QString, QString> m_occupiedProperties;
    QHash<QString, QVariantMap> m_assignedTenants;
    std::optional<double> m_propertyMonthlyRent;
    bool m_isSaving = false;
    bool m_isLoading = true;
    RowModel<ContractChoice> m_propertyOptions{this};
    RowModel<ContractChoice> m_tenantOptions{this};
    RowModel<ContractChoice> m_currencyOptions{this};
};
