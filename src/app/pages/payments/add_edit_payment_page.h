#pragma once

#include "payment_rules.h"

#include "app/shell/choice_rows.h"
#include "app/shell/screen_state.h"
#include "models/contract_model.h"
#include "platform/lists/row_model.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// An active lease as the lease box offers it: its name, and its status for the selected period
// ("paid", "overdue", "muted" or "soon") in words and as a kind.
struct PaymentContractChoice {
    Q_GADGET
    QML_VALUE_TYPE(paymentContractChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString statusKind MEMBER statusKind)
    Q_PROPERTY(bool overdue MEMBER overdue)
public:
    QString id;
    QString name;
    QString status;
    QString statusKind;
    bool overdue = false;
    static QString keyOf(const PaymentContractChoice &choice) { return choice.id; }
    bool operator==(const PaymentContractChoice &) const = default;
};

// The chosen lease's card on the form: its property and tenant, and the period the payment is for.
struct PaymentLeaseDetails {
    Q_GADGET
    QML_VALUE_TYPE(paymentLeaseDetails)
    // A lease is chosen.
    Q_PROPERTY(bool visible MEMBER visible)
    Q_PROPERTY(bool hasProperty MEMBER hasProperty)
    Q_PROPERTY(QString propertyTitle MEMBER propertyTitle)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(bool hasTenant MEMBER hasTenant)
    Q_PROPERTY(QString tenantName MEMBER tenantName)
    Q_PROPERTY(QString periodInfo MEMBER periodInfo)
public:
    bool visible = false;
    bool hasProperty = false;
    QString propertyTitle;
    QString address;
    bool hasTenant = false;
    QString tenantName;
    QString periodInfo;
};

// Records a rent payment against one of the landlord's active leases, or edits or deletes one.
class AddEditPaymentPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString paymentId READ paymentId WRITE setPaymentId NOTIFY argumentsChanged)
    Q_PROPERTY(QString contractId READ contractIdArgument WRITE setContractIdArgument NOTIFY argumentsChanged)
    Q_PROPERTY(QString period READ periodArgument WRITE setPeriodArgument NOTIFY argumentsChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY argumentsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)
    // The active leases; the chosen one's index (-1 for none) and row (empty for none).
    Q_PROPERTY(InPlaceListModel *contracts READ contractsModel CONSTANT)
    Q_PROPERTY(int contractIndex READ contractIndex NOTIFY formChanged)
    Q_PROPERTY(PaymentContractChoice selectedContract READ selectedContract NOTIFY formChanged)
    Q_PROPERTY(QString selectedContractId READ selectedContractId NOTIFY formChanged)
    Q_PROPERTY(PaymentLeaseDetails details READ details NOTIFY formChanged)
    Q_PROPERTY(QString duplicateWarning READ duplicateWarning NOTIFY formChanged)
    Q_PROPERTY(QString selectedPeriod READ selectedPeriod NOTIFY formChanged)
    Q_PROPERTY(QString amountText READ amountText WRITE setAmountText NOTIFY formChanged)
    Q_PROPERTY(QString paymentDateText READ paymentDateText NOTIFY formChanged)
    Q_PROPERTY(int methodIndex READ methodIndex NOTIFY formChanged)
    // Keyed by the method's value.
    Q_PROPERTY(InPlaceListModel *methodOptions READ methodOptionsModel CONSTANT)
    Q_PROPERTY(QString notesText READ notesText WRITE setNotesText NOTIFY formChanged)
    // Validator messages, set by a save.
    Q_PROPERTY(QString contractError READ contractError NOTIFY formChanged)
    Q_PROPERTY(QString amountError READ amountErrorText NOTIFY formChanged)
    Q_PROPERTY(QString methodError READ methodError NOTIFY formChanged)
    // The period dialog: this year and the four before it; the French month names.
    Q_PROPERTY(QList<int> yearOptions READ yearOptions NOTIFY formChanged)
    Q_PROPERTY(QStringList monthNames READ monthNames CONSTANT)
    // The date picker: where it opens, and its last day (today).
    Q_PROPERTY(QString pickerDate READ pickerDate NOTIFY formChanged)
    Q_PROPERTY(QString today READ today NOTIFY formChanged)
public:
    explicit AddEditPaymentPageState(QObject *parent = nullptr);

    QString paymentId() const { return m_paymentId; }
    void setPaymentId(const QString &id);
    QString contractIdArgument() const { return m_contractIdArg; }
    void setContractIdArgument(const QString &id);
    QString periodArgument() const { return m_periodArg; }
    void setPeriodArgument(const QString &period);
    bool editing() const { return !m_paymentId.isEmpty(); }

    bool loading() const { return m_isLoading; }
    bool saving() const { return m_isSaving; }
    QList<PaymentContractChoice> contracts() const;
    InPlaceListModel *contractsModel() { return &m_contractChoices; }
    int contractIndex() const;
    PaymentContractChoice selectedContract() const;
    QString selectedContractId() const { return m_selectedContractId.value_or(QString()); }
    PaymentLeaseDetails details() const;
    QString duplicateWarning() const { return m_duplicateWarning.value_or(QString()); }
    QString selectedPeriod() const { return m_selectedPeriod.value_or(QString()); }
    QString amountText() const { return m_amountText; }
    void setAmountText(const QString &text);
    QString paymentDateText() const;
    int methodIndex() const;
    QList<ChoiceRow> methodOptions() const;
    InPlaceListModel *methodOptionsModel() { return &m_methodOptions; }
    QString notesText() const { return m_notesText; }
    void setNotesText(const QString &text);
    QString contractError() const { return m_contractError; }
    QString amountErrorText() const { return m_amountError; }
    QString methodError() const { return m_methodError; }
    QList<int> yearOptions() const;
    QStringList monthNames() const { return payments::frenchMonthNames(); }
    // "yyyy-MM-dd".
    QString pickerDate() const;
    QString today() const;

    Q_INVOKABLE void selectContract(int index);
    // The period dialog's answer: a year and a month 1 to 12.
    Q_INVOKABLE void choosePeriod(int year, int month);
    // The date picker's answer: that day at local midnight.
    Q_INVOKABLE void choosePaymentDate(int year, int month, int day);
    Q_INVOKABLE void selectMethod(int index);
    Q_INVOKABLE void save();
    // The delete dialog's answer.
    Q_INVOKABLE void answerDelete(bool confirmed);

    // --- For tests -----------------------------------------------------------------------------------
    std::optional<QDateTime> paymentDate() const { return m_paymentDate; }
    const payments::PaidPeriods &paidPeriodsByContract() const { return m_paidPeriodsByContract; }

signals:
    void argumentsChanged();
    void formChanged();

protected:
    void start() override;

private:
    struct Details {
        std::optional<Value> property;
        std::optional<Value> tenant;
    };

    QCoro::Task<> _loadData();
    QCoro::Task<> _loadPayment();
    void _updateAmountForContract(const std::optional<QString> &contractId);
    QCoro::Task<> _checkDuplicatePayment();
    QCoro::Task<> _savePayment();
    QCoro::Task<> _deletePayment();
    // A lease's reminders to schedule again after a payment of it changed: the lease and its
    // property's title, taken before the first wait so that they outlive the screen.
    struct LeaseReminders {
        ContractModel lease;
        QString propertyTitle;
    };
    std::optional<LeaseReminders> remindersOf(const QString &contractId) const;
    static QCoro::Task<> reschedule(std::vector<LeaseReminders> leases);
    const ContractModel *contractById(const QString &id) const;
    QString contractName(const ContractModel &contract) const;
    bool validate();

    QString m_paymentId;
    // The lease of the payment as it was loaded (edit mode).
    QString m_loadedContractId;
    QString m_contractIdArg;
    QString m_periodArg;

    std::optional<QString> m_selectedContractId;
    std::optional<QString> m_selectedPeriod;
    std::optional<QDateTime> m_paymentDate;
    std::optional<QString> m_selectedPaymentMethod;
    QString m_amountText;
    QString m_notesText;
    bool m_isSaving = false;
    bool m_isLoading = true;
    std::vector<ContractModel> m_contracts;
    QHash<QString, Details> m_contractDetails;
    payments::PaidPeriods m_paidPeriodsByContract;
    std::optional<QString> m_duplicateWarning;
    QString m_contractError;
    QString m_amountError;
    QString m_methodError;
    RowModel<PaymentContractChoice> m_contractChoices{this};
    RowModel<ChoiceRow> m_methodOptions{this};
};
