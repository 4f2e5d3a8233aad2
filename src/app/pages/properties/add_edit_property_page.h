#pragma once

#include "app/shell/choice_rows.h"
#include "platform/lists/row_model.h"
#include "app/shell/screen_state.h"
#include "platform/desktop/file_dialog.h"
#include "platform/value.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The five-step form that adds a property or changes one, with its photos.
class AddEditPropertyPageState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString propertyId READ propertyId WRITE setPropertyId NOTIFY propertyIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY propertyIdChanged)
    Q_PROPERTY(int currentStep READ currentStep NOTIFY currentStepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER m_address NOTIFY fieldsChanged)
    Q_PROPERTY(QString city MEMBER m_city NOTIFY fieldsChanged)
    Q_PROPERTY(QString rooms MEMBER m_rooms NOTIFY fieldsChanged)
    Q_PROPERTY(QString bedrooms MEMBER m_bedrooms NOTIFY fieldsChanged)
    Q_PROPERTY(QString livingRooms MEMBER m_livingRooms NOTIFY fieldsChanged)
    Q_PROPERTY(QString kitchens MEMBER m_kitchens NOTIFY fieldsChanged)
    Q_PROPERTY(QString bathrooms MEMBER m_bathrooms NOTIFY fieldsChanged)
    Q_PROPERTY(QString area MEMBER m_area NOTIFY fieldsChanged)
    Q_PROPERTY(QString monthlyRent MEMBER m_monthlyRent NOTIFY fieldsChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY fieldsChanged)
    Q_PROPERTY(QString selectedCountry MEMBER m_selectedCountry NOTIFY fieldsChanged)
    Q_PROPERTY(QString selectedType MEMBER m_selectedType NOTIFY fieldsChanged)
    // The eleven countries, keyed by their code, in display order.
    Q_PROPERTY(InPlaceListModel *countries READ countriesModel CONSTANT)
    // The index of the selected country in `countries`; -1 when none (or a code not in the table).
    Q_PROPERTY(int countryIndex READ countryIndex NOTIFY fieldsChanged)
    // The sixteen types.
    Q_PROPERTY(InPlaceListModel *typeOptions READ typeOptionsModel CONSTANT)
    Q_PROPERTY(QStringList keptPhotos READ keptPhotos NOTIFY photosChanged)
    Q_PROPERTY(QStringList newPhotos READ newPhotos NOTIFY photosChanged)
    // The photo strip's tiles: the kept photos, then the new ones.
    Q_PROPERTY(QStringList photoStrip READ photoStrip NOTIFY photosChanged)
public:
    static constexpr int kStepCount = 5;

    explicit AddEditPropertyPageState(QObject *parent = nullptr);

    QString propertyId() const { return m_propertyId; }
    void setPropertyId(const QString &id);
    bool editing() const { return !m_propertyId.isEmpty(); }
    int currentStep() const { return m_currentStep; }
    int stepCount() const { return kStepCount; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    static QList<ChoiceRow> countries();
    InPlaceListModel *countriesModel() { return &m_countries; }
    int countryIndex() const;
    QList<ChoiceRow> typeOptions() const;
    InPlaceListModel *typeOptionsModel() { return &m_typeOptions; }
    QStringList keptPhotos() const { return m_keptPhotos; }
    QStringList newPhotos() const { return m_newPhotos; }
    QStringList photoStrip() const { return m_keptPhotos + m_newPhotos; }

    // The key of the current step's first failed check; empty when the step passes.
    Q_INVOKABLE QString validateCurrentStep() const;
    Q_INVOKABLE void nextStep();
    Q_INVOKABLE void previousStep();
    Q_INVOKABLE void pickImages();
    // `index` in the photo strip (kept photos first, then new ones).
    Q_INVOKABLE void removeImage(int index, bool kept);

    // Tests answer the file-open dialog in the user's place.
    void setFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }

    // The checks of the numeric fields, for the form and its tests.
    static std::optional<qint64> readWholeNumber(const QString &text);
    static std::optional<double> readDecimal(const QString &text);

signals:
    void propertyIdChanged();
    void currentStepChanged();
    void loadingChanged();
    void savingChanged();
    void fieldsChanged();
    void photosChanged();
    // The save succeeded and the route closed with true.
    void saved();

protected:
    void start() override;
    void restart() override {}

private:
    QCoro::Task<> _loadProperty();
    QCoro::Task<> _pickImages();
    QCoro::Task<> _saveProperty();
    void fillFrom(const Value &record);
    Value fieldMap(const QString &currency, const QStringList &images, bool isNew) const;
    void setSaving(bool saving);
    void setLoading(bool loading);
    void showError(const QString &text);

    QString m_propertyId;
    int m_currentStep = 0;
    bool m_loading = true;
    bool m_saving = false;
    bool m_started = false;
    QString m_title, m_address, m_city, m_rooms, m_bedrooms, m_livingRooms, m_kitchens, m_bathrooms, m_area,
        m_monthlyRent, m_notes;
    QString m_selectedCountry;
    QString m_selectedType;
    QStringList m_keptPhotos;
    QStringList m_newPhotos;
    // The record read when opening a change; none while it was not read.
    std::optional<Value> m_loaded;
    // A new property already stored by an earlier save whose later steps failed.
    QString m_createdId;
    // Objects uploaded under a temporary id, removed once the photos are stored under the real id.
    QStringList m_temporaryObjects;
    FileDialog m_fileDialog;
    RowModel<ChoiceRow> m_typeOptions{this};
    RowModel<ChoiceRow> m_countries{this};
};
